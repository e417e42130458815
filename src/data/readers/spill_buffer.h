#pragma once
// A byte buffer that writes into caller storage first and moves to one heap block,
// of exactly the size asked for, when it must grow. The caller's storage must outlive
// the buffer; the heap block is owned and freed by it. Not copyable.

#include <cstddef>
#include <memory>

#include "foundation/pipeline/byte_pipeline.h"

class SpillBuffer {
public:
    SpillBuffer(char* begin, char* end);
    // As above, but a heap block of exactly `minimum` bytes when the span is smaller.
    SpillBuffer(char* begin, char* end, std::size_t minimum);
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    // Makes the storage at least `total` bytes, keeping up to `total` written bytes.
    void Reserve(std::size_t total);

    // The free room; writers advance its current pointer.
    ByteRange& WriteRange() { return write_; }
    char* Data() const { return start_; }
    std::size_t Size() const { return static_cast<std::size_t>(write_.current - start_); }
    std::size_t Capacity() const { return static_cast<std::size_t>(storageEnd_ - storageBegin_); }
    bool IsOnHeap() const { return heap_ != nullptr; }

private:
    ByteRange write_;
    char* start_;
    std::unique_ptr<char[]> heap_;
    char* storageBegin_;
    char* storageEnd_;
};
