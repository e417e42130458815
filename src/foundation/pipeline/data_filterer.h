#pragma once
// Runs a DataFilter in front of a downstream receiver, in blocks of 1024 bytes.
// Holds both by pointer; the caller keeps them alive. Start does not reset the filter.
// A filter that takes no input and gives no output (a decompressor past the end of its
// stream) ends the block loop: the bytes it refused are dropped, never spun on.

#include <cstddef>

#include "foundation/pipeline/byte_pipeline.h"

class DataFilterer : public DataReceiver {
public:
    static constexpr std::size_t kBlockSize = 1024;

    DataFilterer(DataReceiver& downstream, DataFilter& filter)
        : downstream_(&downstream), filter_(&filter) {}

    void Start() override { downstream_->Start(); }
    void Receive(const char* begin, const char* end) override;
    // Flushes the filter, then finishes the downstream.
    void Finish() override;

private:
    DataReceiver* downstream_;
    DataFilter* filter_;
};
