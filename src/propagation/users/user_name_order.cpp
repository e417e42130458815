/*
 * Turns a three-way comparison that ignores case into the strict less-than that std::map needs.
 */
#include "propagation/users/user_name_order.h"

#include "foundation/text/ascii_case.h"

bool UserNameLess::operator()(std::string_view a, std::string_view b) const noexcept {
    return CompareIgnoringCase(a, b) < 0;
}
