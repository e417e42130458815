/*
 * Refills a bounded value from its start and derives its size from the cursor after each piece.
 * SetTarget has to come first, since Start and Receive write through size_.
 */
#include "data/readers/bounded_bytes.h"

void BoundedBytesFiller::Start() {
    buffer_.cursor = buffer_.start;
    *size_ = 0;
}

void BoundedBytesFiller::Receive(const char* begin, const char* end) {
    filler_.SetTarget(buffer_, *filter_).Receive(begin, end);
    *size_ = static_cast<std::size_t>(buffer_.cursor - buffer_.start);
}
