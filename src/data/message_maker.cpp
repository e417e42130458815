/*
 * Splits a message's lines into header fields and a body for one downstream receiver. MessageMaker
 * passes lines to its HeaderMaker until a line of length zero, then sends later lines to the
 * receiver that StartBody returns. HeaderMaker reads each line as a small state machine that keeps
 * its state between calls, so a name or value may arrive in several pieces. Whenever no field is
 * open, value_ points at the ignoring receiver, so it can be used without a null check.
 */
#include "data/message_maker.h"

#include <string_view>

#include "data/internal/ignored_bytes.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

HeaderMaker::HeaderMaker() : value_(&mime_internal::IgnoredBytes()) {}

void HeaderMaker::Start(StreamOffset offset) {
    nameLength_ = 0;
    value_ = &mime_internal::IgnoredBytes();
    fieldOpen_ = false;
    lastBreakBegin_ = lastBreakEnd_ = offset;
    state_ = State::LineStart;
}

void HeaderMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    lastBreakBegin_ = begin;
    lastBreakEnd_ = end;
    state_ = State::LineStart;
}

void HeaderMaker::ReceiveText(const char* begin, const char* end) {
    while (begin != end) {
        switch (state_) {
            case State::LineStart:
                begin = BeginLine(begin);
                break;
            case State::Name:
                begin = ReadName(begin, end);
                break;
            case State::WhiteSpace:
                while (begin != end && IsBlank(*begin)) ++begin;
                // Only a non-blank ends the skipping, so blanks split over two pieces are still
                // dropped.
                if (begin != end) state_ = State::Value;
                break;
            case State::Value:
                value_->Receive(begin, end);
                begin = end;
                break;
        }
    }
}

const char* HeaderMaker::BeginLine(const char* begin) {
    if (IsBlank(*begin)) {
        // A continuation line: the fold becomes one space.
        value_->Receive(" ");
        state_ = State::WhiteSpace;
        return begin;
    }
    // A field can be closed only now, since this line could have continued it. It ends where the
    // last break begins: in "A: b" CR LF "C: d", field a ends at 4 and field c starts at 6.
    value_->Finish();
    value_ = &mime_internal::IgnoredBytes();
    nameLength_ = 0;
    if (fieldOpen_) {
        downstream_->EndHeader(lastBreakBegin_);
        fieldOpen_ = false;
    }
    state_ = State::Name;
    return begin;
}

const char* HeaderMaker::ReadName(const char* begin, const char* end) {
    for (; begin != end && *begin != ':'; ++begin) {
        if (nameLength_ < kNameCapacity) name_[nameLength_++] = AsciiLower(*begin);
    }
    if (begin == end) return end;
    // A name that fills the buffer may have been cut, so its field is dropped: value_ still points
    // at the ignoring receiver.
    if (nameLength_ < kNameCapacity) {
        value_ = &downstream_->StartHeader(lastBreakEnd_, std::string_view(name_, nameLength_));
        fieldOpen_ = true;
        value_->Start();
    }
    state_ = State::WhiteSpace;
    return begin + 1;
}

void HeaderMaker::Finish(StreamOffset offset) {
    value_->Finish();
    value_ = &mime_internal::IgnoredBytes();
    if (fieldOpen_) {
        // If nothing followed the last break, the field ends before that break; otherwise its last
        // line had no break and it ends at offset.
        downstream_->EndHeader(offset == lastBreakEnd_ ? lastBreakBegin_ : offset);
        fieldOpen_ = false;
    }
}

void MessageMaker::Start(StreamOffset offset) {
    header_.Connect(*downstream_);
    current_ = &header_;
    atLineStart_ = true;
    inHeader_ = true;
    downstream_->Start(offset);
    header_.Start(offset);
}

void MessageMaker::ReceiveText(const char* begin, const char* end) {
    if (begin == end) return;  // only a line of length zero ends the header
    current_->ReceiveText(begin, end);
    atLineStart_ = false;
}

void MessageMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (atLineStart_ && inHeader_) {
        // The empty line belongs to neither part: the header finishes where its break begins and
        // the body starts where it ends.
        header_.Finish(begin);
        inHeader_ = false;
        current_ = &downstream_->StartBody(end);
        current_->Start(end);
    } else {
        current_->ReceiveLineBreak(begin, end);
    }
    atLineStart_ = true;
}

void MessageMaker::Finish(StreamOffset offset) {
    current_->Finish(offset);
    // A message that ends inside its header still gets an empty body, so downstream sees StartBody
    // in either case.
    if (inHeader_) {
        LineReceiver& body = downstream_->StartBody(offset);
        body.Start(offset);
        body.Finish(offset);
    }
    downstream_->Finish(offset);
}
