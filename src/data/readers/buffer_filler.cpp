/*
 * Fills a caller's buffer piece by piece, the target's cursor carrying the position from one
 * Receive to the next, and can drop bytes from the front to make room.
 */
#include "data/readers/buffer_filler.h"

#include <algorithm>
#include <cstring>

#include "data/pipeline/data_pipeline.h"

void DiscardLeadingBytes(FillableBuffer& buffer, std::size_t n) {
    if (n == 0) return;
    std::size_t filled = static_cast<std::size_t>(buffer.cursor - buffer.start);
    n = std::min(n, filled);
    // The two areas may overlap, hence memmove. With 5 bytes filled and n = 2, three bytes move
    // down and the cursor ends at start + 3.
    std::memmove(buffer.start, buffer.start + n, filled - n);
    buffer.cursor -= n;
}

void BufferFiller::Start() {
    if (target_ != nullptr) target_->cursor = target_->start;
}

void BufferFiller::Receive(const char* begin, const char* end) {
    if (target_ == nullptr || filter_ == nullptr) throw NullBufferFiller();
    if (begin >= end) return;
    if (filter_ == &GetPassThroughFilter()) {
        // Most values are copied as they stand: the pass-through filter's copy and cut,
        // without a call through the filter for every piece.
        const std::size_t count =
            std::min(static_cast<std::size_t>(end - begin),
                     static_cast<std::size_t>(target_->capacityEnd - target_->cursor));
        // In a full buffer count is 0: the cursor stays and the piece is dropped without an error.
        if (count != 0) std::memcpy(target_->cursor, begin, count);
        target_->cursor += count;
        return;
    }
    // The filter works on a copy of the cursor, so if it throws, the target's fill is unchanged.
    ByteRange room(target_->cursor, target_->capacityEnd);
    RunDataFilter(*filter_, begin, end, room);
    target_->cursor = room.current;
}

void BufferFiller::Finish() {
    target_ = nullptr;
    filter_ = nullptr;
}
