#pragma once
// Passes a stream on in blocks of a fixed size (the last one shorter), so that a file
// sink downstream writes a few large blocks instead of many small ones; a whole block
// that arrives in one piece passes on without a copy. Holds the
// downstream by reference (it must outlive the receiver) and owns its block. Exceptions
// of the downstream pass through. One thread at a time; Start begins a new stream.

#include <cstddef>
#include <memory>

#include "foundation/pipeline/byte_pipeline.h"

class BlockCoalescingReceiver : public DataReceiver {
public:
    BlockCoalescingReceiver(DataReceiver& downstream, std::size_t blockSize);

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    void Flush();

    DataReceiver& downstream_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> block_;
    std::size_t filled_ = 0;
};
