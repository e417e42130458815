#pragma once
// Writing small texts into a caller's (current, end) output range. A single separator
// character that finds no room throws DataOverflow; a name or a group of digits is cut
// to the room left, so that a short buffer yields a cut text rather than a failure.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/base/const_data.h"
#include "foundation/pipeline/byte_pipeline.h"

namespace text_output {

void PutSeparator(ByteRange& output, char separator);
void PutCut(ByteRange& output, std::string_view text);
// The value in decimal, padded with "0" to at least minimumDigits digits.
void PutDecimal(ByteRange& output, std::uint64_t value, unsigned minimumDigits);

}  // namespace text_output

namespace text_output {

// Runs write over a buffer of Capacity bytes and returns what it wrote.
template <std::size_t Capacity, typename Writer>
ConstData<Capacity> FormatFixed(Writer&& write) {
    char buffer[Capacity];
    ByteRange output(buffer, buffer + Capacity);
    write(output);
    return ConstData<Capacity>(buffer, output.current);
}

}  // namespace text_output
