#include "data/readers/bounded_bytes.h"

#include <algorithm>
#include <cstring>

void BoundedBytesFiller::Start() {
    buffer_.cursor = buffer_.start;
    *size_ = 0;
}

void BoundedBytesFiller::Receive(const char* begin, const char* end) {
    if (filter_ == &GetPassThroughFilter()) {
        // Most values are copied as they stand: the pass-through filter's copy and cut,
        // without the calls through the general filler for every piece.
        const std::size_t count =
            std::min(static_cast<std::size_t>(end - begin),
                     static_cast<std::size_t>(buffer_.capacityEnd - buffer_.cursor));
        if (count != 0) std::memcpy(buffer_.cursor, begin, count);
        buffer_.cursor += count;
    } else {
        filler_.SetTarget(buffer_, *filter_).Receive(begin, end);
    }
    *size_ = static_cast<std::size_t>(buffer_.cursor - buffer_.start);
}
