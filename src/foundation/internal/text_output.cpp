/*
 * Writes text into a caller's fixed byte range and moves its current pointer past what was
 * written. A separator that finds no room throws DataOverflow, while text and numbers are silently
 * cut at the end of the range.
 */
#include "foundation/internal/text_output.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace text_output {

void PutSeparator(ByteRange& output, char separator) {
    if (output.IsEmpty()) throw DataOverflow();
    *output.current++ = separator;
}

void PutCut(ByteRange& output, std::string_view text) {
    std::size_t count = std::min(text.size(), output.Size());
    // An empty view or range may hold a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count == 0) return;
    std::memcpy(output.current, text.data(), count);
    output.current += count;
}

void PutDecimal(ByteRange& output, std::uint64_t value, int minimumDigits) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Value 7 with a minimum of 3 gets two zeros and becomes "007"; a number longer than the
    // minimum is written in full.
    for (auto length = end - digits; length < minimumDigits; ++length) PutCut(output, "0");
    PutCut(output, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace text_output
