#pragma once
// Arrival-time records of a downloaded stream: which span of the stream arrived when.
// ArrivalTimeWriter writes them to a downstream receiver (held by pointer) as a
// 0x00 byte at Start, then per arrival the low 32 bits of the length and of the time,
// both big-endian. An arrival that does not continue where the last one ended is
// ignored.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

class ArrivalTimeReceiver {
public:
    virtual ~ArrivalTimeReceiver() = default;
    virtual void Start() {}
    virtual void ReceiveArrival(std::uint64_t offset, std::uint64_t length, std::int64_t time) = 0;
    virtual void Finish() {}
};

class ArrivalTimeWriter : public ArrivalTimeReceiver {
public:
    explicit ArrivalTimeWriter(DataReceiver& downstream) : downstream_(&downstream) {}

    void Start() override;
    void ReceiveArrival(std::uint64_t offset, std::uint64_t length, std::int64_t time) override;
    void Finish() override { downstream_->Finish(); }

private:
    DataReceiver* downstream_;
    std::uint64_t expectedOffset_ = 0;
};
