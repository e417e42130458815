#include "data/mime/message_maker.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "data/mime/line_maker.h"
#include "foundation/base/character_class.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"

namespace {

bool IsBlank(char c) { return GetAsciiBlankSet().Contains(c); }

}  // namespace

HeaderMaker::HeaderMaker() : ignore_(&GetIgnoreDataReceiver()), value_(ignore_) {}

void HeaderMaker::Start(StreamOffset offset) {
    nameLength_ = 0;
    value_ = ignore_;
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
            case State::WhiteSpace: {
                const CharacterClass& blanks = GetAsciiBlankSet();
                while (begin != end && blanks.Contains(*begin)) ++begin;
                if (begin != end) state_ = State::Value;
                break;
            }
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
    value_->Finish();
    value_ = ignore_;
    nameLength_ = 0;
    if (fieldOpen_) {
        downstream_->EndHeader(lastBreakBegin_);
        fieldOpen_ = false;
    }
    state_ = State::Name;
    return begin;
}

const char* HeaderMaker::ReadName(const char* begin, const char* end) {
    const void* found = std::memchr(begin, ':', static_cast<std::size_t>(end - begin));
    const char* colon = found ? static_cast<const char*>(found) : end;
    // Bytes beyond the buffer's capacity are dropped.
    const char* kept =
        begin + std::min(static_cast<std::size_t>(colon - begin), kNameCapacity - nameLength_);
    std::size_t length = nameLength_;
    for (; begin != kept; ++begin) name_[length++] = AsciiToLower(*begin);
    nameLength_ = length;
    begin = colon;
    if (begin == end) return end;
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
    value_ = ignore_;
    if (fieldOpen_) {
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
        header_.Finish(begin);
        inHeader_ = false;
        current_ = &downstream_->StartBody(end);
        current_->Start(end);
    } else {
        current_->ReceiveLineBreak(begin, end);
    }
    atLineStart_ = true;
}

void MessageMaker::ReceiveLines(const TextLine* first, const TextLine* last) {
    // The header maker is called directly: this is the per-line cost of every message.
    for (; first != last && inHeader_; ++first) {
        if (first->begin != first->end) {
            header_.HeaderMaker::ReceiveText(first->begin, first->end);
            atLineStart_ = false;
        }
        if (first->HasBreak()) MessageMaker::ReceiveLineBreak(first->breakBegin, first->breakEnd);
    }
    if (first != last) current_->ReceiveLines(first, last);
}

void MessageMaker::Finish(StreamOffset offset) {
    current_->Finish(offset);
    if (inHeader_) {
        LineReceiver& body = downstream_->StartBody(offset);
        body.Start(offset);
        body.Finish(offset);
    }
    downstream_->Finish(offset);
}

void PumpReaderToMessageReceiver(DataReader& reader, MessageReceiver& receiver) {
    MessageMaker message(receiver);
    LineMaker lines(message);
    PumpReaderToReceiver(reader, lines);
}
