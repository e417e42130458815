#pragma once
// Passes a stream on unchanged and reports, after each Receive, the fraction of an
// expected byte count that has passed: 0.0 at Start, bytes so far / expected after
// each Receive, nothing at Finish. With an expected count of 0 (unknown) it reports
// 0.0 throughout. Holds downstream and progress receiver by pointer.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/progress/progress_receiver.h"

class ProgressMakingDataReceiver : public DataReceiver {
public:
    ProgressMakingDataReceiver(DataReceiver& downstream, ProgressReceiver& progress,
                               std::uint64_t expectedBytes)
        : downstream_(&downstream), progress_(&progress), expected_(expectedBytes) {}

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override { downstream_->Finish(); }

private:
    DataReceiver* downstream_;
    ProgressReceiver* progress_;
    std::uint64_t received_ = 0;
    std::uint64_t expected_;
};
