#include "net/restartable/content_range.h"

#include <algorithm>

#include "foundation/text/numerals.h"

namespace {

// Takes the digits up to the terminator (or to the end when it is 0) off the front of
// the text.
[[nodiscard]] bool TakeNumber(std::string_view& text, char terminator, std::uint64_t& value) {
    const std::size_t end = terminator == '\0' ? text.size() : text.find(terminator);
    if (end == std::string_view::npos) return false;
    if (ScanDecimalUInt64(text.substr(0, end), value) != NumeralStatus::Ok) return false;
    text.remove_prefix(end == text.size() ? end : end + 1);
    return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    constexpr std::string_view kUnit = "bytes";
    if (!value.starts_with(kUnit)) return std::nullopt;
    value.remove_prefix(kUnit.size());
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    ContentRange range;
    if (!TakeNumber(value, '-', range.first) || !TakeNumber(value, '/', range.last) ||
        !TakeNumber(value, '\0', range.total)) {
        return std::nullopt;
    }
    return range;
}
