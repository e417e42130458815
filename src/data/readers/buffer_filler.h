#pragma once
// A caller's fixed-capacity byte buffer as a record of pointers (start, fill cursor,
// capacity end) into storage the caller owns, and the receiver that fills such a
// buffer through a DataFilter. BufferFiller holds target and filter by pointer and
// forgets both at Finish; receiving without both throws NullBufferFiller.

#include <cstddef>

#include "foundation/pipeline/byte_pipeline.h"

struct FillableBuffer {
    char* start = nullptr;
    char* cursor = nullptr;  // end of the bytes written so far
    char* capacityEnd = nullptr;
};

// Removes the first n bytes by moving the rest to the start; n above the fill is the
// whole fill.
void DiscardLeadingBytes(FillableBuffer& buffer, std::size_t n);

// A BufferFiller was given bytes without a target buffer or a filter.
class NullBufferFiller : public DebuggableException {};

class BufferFiller : public DataReceiver {
public:
    BufferFiller() = default;
    BufferFiller(FillableBuffer& target, DataFilter& filter) : target_(&target), filter_(&filter) {}
    BufferFiller& SetTarget(FillableBuffer& target, DataFilter& filter) {
        target_ = &target;
        filter_ = &filter;
        return *this;
    }

    // Empties the target.
    void Start() override;
    // One filter run into the target's free room; what does not fit is the filter's call.
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    FillableBuffer* target_ = nullptr;
    DataFilter* filter_ = nullptr;
};
