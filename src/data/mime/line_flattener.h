#pragma once
// Turns lines back into bytes: text goes on as it is, and every line break, whatever
// its bytes were, becomes the flattener's line-break text (CR LF, one blank, ...).
// Holds the downstream receiver by pointer and forgets it at Finish; the break text
// must outlive the flattener.

#include <string_view>

#include "data/mime/line_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"

class LineFlattener : public LineReceiver {
public:
    LineFlattener(std::string_view lineBreak, DataReceiver& downstream)
        : lineBreak_(lineBreak), downstream_(&downstream) {}
    LineFlattener& Connect(DataReceiver& downstream) {
        downstream_ = &downstream;
        return *this;
    }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

private:
    std::string_view lineBreak_;
    DataReceiver* downstream_;
};
