/*
 * Default bodies for the reader and filter interfaces, which make progress by moving `current`
 * toward `end`.
 */
#include "foundation/pipeline/byte_pipeline.h"

#include <algorithm>
#include <cstring>

DataReader& DataReader::ReadExactly(char* begin, char* end) {
    ByteRange rest(begin, end);
    while (!rest.IsEmpty() && HasMore()) ReadSome(rest);
    if (!rest.IsEmpty()) throw NoMoreData();
    return *this;
}

void DataFilter::Filter(ConstByteRange& input, ByteRange& output) {
    std::size_t count = std::min(input.Size(), output.Size());
    if (count == 0) return;
    std::memcpy(output.current, input.current, count);
    // Both ranges advance by the same count: six bytes into four free leave two unread.
    input.current += count;
    output.current += count;
}
