#pragma once
// LineMaker cuts a byte stream into the text pieces and line breaks of a LineReceiver.
// Nothing is buffered: text goes on in the pieces it arrives in, and only a CR or LF
// whose partner may follow in the next Receive is held back. Lines go on in runs
// (ReceiveLines) of up to kRunLength. The downstream receiver is
// not owned; without one the lines are dropped. Reusable: Start resets it to offset 0.

#include <array>
#include <cstddef>

#include "data/mime/line_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"

class LineMaker : public DataReceiver {
public:
    static constexpr std::size_t kRunLength = 256;

    LineMaker();
    explicit LineMaker(LineReceiver& downstream) : downstream_(&downstream) {}

    void Connect(LineReceiver& downstream) { downstream_ = &downstream; }

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    void Add(const TextLine& line);
    void PassRun();

    LineReceiver* downstream_;
    std::array<TextLine, kRunLength> run_;
    std::size_t runLength_ = 0;
    StreamOffset offset_ = 0;
    char pendingBreak_ = 0;  // 0, or the CR or LF whose partner is not yet known
};
