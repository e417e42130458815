#pragma once
// The events of one RFC 822 message: Start; for each header field StartHeader, the
// value's Start/Receive/Finish on the returned receiver, EndHeader; then StartBody with
// the body's lines (Start and Finish included) on the returned receiver; then Finish.
// Header names arrive in ASCII lower case, values unfolded. Offsets as in LineReceiver.

#include <string_view>

#include "data/mime/line_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void Start(StreamOffset offset) = 0;
    // The field begins at `offset`, the start of its first line.
    virtual DataReceiver& StartHeader(StreamOffset offset, std::string_view name) = 0;
    // The field ends at `offset`, the end of its last line before that line's break.
    virtual void EndHeader(StreamOffset offset) = 0;
    // The body begins at `offset`, the first byte after the empty line.
    virtual LineReceiver& StartBody(StreamOffset offset) = 0;
    virtual void Finish(StreamOffset offset) = 0;
};

// Takes every event and keeps nothing.
class IgnoreMessageReceiver : public MessageReceiver {
public:
    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}
};

// Writes one header field: StartHeader at `begin`, the whole value, EndHeader at `end`.
void WriteHeaderFieldAt(MessageReceiver& receiver, StreamOffset begin, std::string_view name,
                        std::string_view value, StreamOffset end);
