#include "data/readers/buffer_filler.h"

#include <algorithm>
#include <cstring>

#include "data/pipeline/data_pipeline.h"

void DiscardLeadingBytes(FillableBuffer& buffer, std::size_t n) {
    if (n == 0) return;
    std::size_t filled = static_cast<std::size_t>(buffer.cursor - buffer.start);
    n = std::min(n, filled);
    std::memmove(buffer.start, buffer.start + n, filled - n);
    buffer.cursor -= n;
}

void BufferFiller::Start() {
    if (target_ != nullptr) target_->cursor = target_->start;
}

void BufferFiller::Receive(const char* begin, const char* end) {
    if (target_ == nullptr || filter_ == nullptr) throw NullBufferFiller();
    ByteRange room(target_->cursor, target_->capacityEnd);
    RunDataFilter(*filter_, begin, end, room);
    target_->cursor = room.current;
}

void BufferFiller::Finish() {
    target_ = nullptr;
    filter_ = nullptr;
}
