/*
 * Searches the fields in order by exact name, so the first match decides, and lets the interval
 * parser's exception pass to the caller.
 */
#include "model/issuing/delay_field.h"

#include <algorithm>

#include "foundation/grammar/interval_language.h"

NullOr<TimeInterval> ReadDelayField(const DatabaseObject& object) {
    const auto delay = std::find_if(object.Fields.begin(), object.Fields.end(),
                                    [](const ObjectField& field) { return field.Name == "Delay"; });
    if (delay == object.Fields.end()) return std::nullopt;
    return ParseTimeInterval(delay->Contents);
}
