/*
 * Writes by advancing the range's current pointer, so successive calls continue where the last one
 * stopped.
 */
#include "foundation/text/internal/text_output.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/number_text.h"

namespace text_output {

void PutSeparator(ByteRange& output, char separator) {
    if (output.IsEmpty()) throw DataOverflow();
    *output.current++ = separator;
}

void PutCut(ByteRange& output, std::string_view text) {
    std::size_t count = std::min(text.size(), output.Size());
    // memcpy must not be given a null pointer, even for zero bytes.
    if (count == 0) return;
    std::memcpy(output.current, text.data(), count);
    output.current += count;
}

void PutDecimal(ByteRange& output, std::uint64_t value, unsigned minimumDigits) {
    // A cut keeps the leading digits.
    PutCut(output, FormatDecimalUInt64(value, minimumDigits).view());
}

}  // namespace text_output
