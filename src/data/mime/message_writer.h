#pragma once
// MessageWriter turns message events back into lines: "name: value" per field (the
// name as given), a value's own line breaks written as folds that begin with a TAB,
// an empty line, then the body's lines. The output LineReceiver, set by the owner and
// not owned, decides the bytes of each break.

#include "data/mime/line_maker.h"
#include "data/mime/message_receiver.h"

class MessageWriter : public MessageReceiver {
public:
    MessageWriter();
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    void SetOutput(LineReceiver& output) { output_ = &output; }

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset offset) override;
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    // Forwards text and breaks to the output; Start and Finish belong to the message.
    class Forwarder : public LineReceiver {
    public:
        Forwarder(MessageWriter& writer, bool foldBreaks)
            : writer_(writer), foldBreaks_(foldBreaks) {}
        using LineReceiver::ReceiveText;
        void Start(StreamOffset) override {}
        void ReceiveText(const char* begin, const char* end) override;
        void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
        void Finish(StreamOffset) override {}

    private:
        MessageWriter& writer_;
        bool foldBreaks_;
    };

    LineReceiver* output_;
    Forwarder headerLines_{*this, true};
    Forwarder bodyLines_{*this, false};
    LineMaker valueLines_;
};
