#pragma once
// Appends lines into a LineReceiver stream that is already open: text goes on as it
// is, every line break becomes a break at offsets 0, and Start and Finish are dropped.
// The target is not owned and must be set before the first line.

#include "data/mime/line_receiver.h"

class LineAppender : public LineReceiver {
public:
    LineAppender& SetTarget(LineReceiver& target) {
        target_ = &target;
        return *this;
    }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override {}
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset) override {}

private:
    LineReceiver* target_ = nullptr;
};
