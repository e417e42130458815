#pragma once
// The order of masthead user names and site names in the user and writer maps: bytes
// compared as unsigned values after folding A-Z to lower case (no other byte is
// folded); a text comes before every longer text that it begins. Names that differ
// only in ASCII case are one key. Stateless; any thread.

#include <string_view>

struct UserNameLess {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};
