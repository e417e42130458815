/*
 * Looks names up by a linear scan that ignores ASCII case, and tests whether a text can serve as a
 * field name. Set and Find share one comparison, which keeps a name from being stored twice in
 * different case. Set does not run the name test itself, so a caller that needs a valid name has
 * to ask first.
 */
#include "propagation/actionrecord/mime_header_map.h"

#include <algorithm>

#include "foundation/base/character_class.h"
#include "foundation/text/ascii_case.h"

void MIMEHeaderMap::Set(std::string_view name, std::string_view value) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [name](const Entry& entry) {
        return EqualIgnoringCase(entry.first, name);
    });
    if (found != entries_.end()) {
        found->second = value;
    } else {
        entries_.emplace_back(name, value);
    }
}

const std::string* MIMEHeaderMap::Find(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [name](const Entry& entry) {
        return EqualIgnoringCase(entry.first, name);
    });
    // The pointer refers into the vector, so a later Set that appends may leave it dangling.
    return found != entries_.end() ? &found->second : nullptr;
}

bool IsHeaderFieldName(std::string_view name) {
    const CharacterClass& graphic = GetAsciiGraphicSet();
    // The emptiness check is needed because all_of is true for an empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [&graphic](char c) {
        return c != ':' && graphic.Contains(static_cast<unsigned char>(c));
    });
}
