#pragma once
// The order of the name-keyed maps of the server code: ASCII case ignored, byte by byte,
// a common prefix putting the shorter text first, so the empty text sorts before every
// other. Stateless; any thread.

#include <string_view>

[[nodiscard]] bool TextRangeLess(std::string_view a, std::string_view b) noexcept;

// The same order as a comparator type for std::map and std::set.
struct TextRangeLessOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return TextRangeLess(a, b);
    }
};
