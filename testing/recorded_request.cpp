/*
 * Looks a field up by a linear scan in the order received and returns a copy that outlives the
 * list.
 */
#include "testing/recorded_request.h"

#include "foundation/text/ascii_case.h"

namespace testing_support {

std::optional<std::string> FindField(const HeaderFields& fields, std::string_view name) {
    for (const HeaderField& field : fields) {
        if (EqualIgnoringCase(field.name, name)) return field.value;
    }
    return std::nullopt;
}

}  // namespace testing_support
