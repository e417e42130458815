/*
 * Bounds are checked before the view is cut, and a failed search becomes -1.
 */
#include "foundation/text/text_ranges.h"

std::string_view SliceRange(std::string_view range, std::size_t start, std::size_t end) noexcept {
    // With both tests passed, end - start cannot wrap and substr cannot throw.
    if (start > end || end > range.size()) return {};
    return range.substr(start, end - start);
}

std::int32_t FindLastOf(std::string_view text, std::string_view set, std::uint32_t start,
                        std::uint32_t maxSetLength) noexcept {
    const std::size_t found = text.find_last_of(set.substr(0, maxSetLength), start);
    return found == std::string_view::npos ? -1 : static_cast<std::int32_t>(found);
}
