/*
 * Serves reads by copying from the span and moving current_ forward. ReadExactly gives all or
 * nothing, while ReadSome gives the smaller of what remains and what fits.
 */
#include "data/readers/data_readers.h"

#include <algorithm>
#include <cstring>

EmptyDataReader& GetEmptyDataReader() {
    static EmptyDataReader reader;
    return reader;
}

DataReader& ConstDataReader::ReadExactly(char* begin, char* end) {
    if (begin >= end) return *this;
    std::size_t wanted = static_cast<std::size_t>(end - begin);
    // AtEnd comes first so that the difference is positive before it is cast to an unsigned size.
    if (AtEnd() || static_cast<std::size_t>(end_ - current_) < wanted) throw NoMoreData();
    std::memcpy(begin, current_, wanted);
    current_ += wanted;
    return *this;
}

void ConstDataReader::ReadSome(ByteRange& output) {
    if (AtEnd()) return;
    std::size_t count = std::min(static_cast<std::size_t>(end_ - current_), output.Size());
    if (count == 0) return;
    std::memcpy(output.current, current_, count);
    current_ += count;
    output.current += count;
}
