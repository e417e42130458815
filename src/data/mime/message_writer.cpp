/*
 * Turns message events into lines on one output. Values pass through valueLines_ and headerLines_,
 * bodies through bodyLines_; both forwarders swallow Start and Finish, so the output sees only the
 * message's own pair.
 */
#include "data/mime/message_writer.h"

MessageWriter::MessageWriter() : output_(&GetIgnoreLineReceiver()) {}

void MessageWriter::Forwarder::ReceiveText(const char* begin, const char* end) {
    writer_.output_->ReceiveText(begin, end);
}

void MessageWriter::Forwarder::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    writer_.output_->ReceiveLineBreak(begin, end);
    // The TAB makes the next line a continuation: "a\r\nb" leaves as "a", a break, then "\tb".
    if (foldBreaks_) writer_.output_->ReceiveText("\t");
}

void MessageWriter::Start(StreamOffset offset) { output_->Start(offset); }

DataReceiver& MessageWriter::StartHeader(StreamOffset, std::string_view name) {
    output_->ReceiveText(name);
    output_->ReceiveText(": ");
    valueLines_.Connect(headerLines_);
    return valueLines_;
}

void MessageWriter::EndHeader(StreamOffset offset) { output_->ReceiveLineBreak(offset, offset); }

LineReceiver& MessageWriter::StartBody(StreamOffset offset) {
    output_->ReceiveLineBreak(offset, offset);
    return bodyLines_;
}

void MessageWriter::Finish(StreamOffset offset) { output_->Finish(offset); }
