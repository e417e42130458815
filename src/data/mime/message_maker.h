#pragma once
// MessageMaker turns the lines of an RFC 822 message into the events of a
// MessageReceiver; its HeaderMaker reads the header block. Folded fields are unfolded
// (each continuation adds one space), names are lowered into a 48-byte buffer: a name
// of 47 bytes is the longest reported, a longer field is dropped with its value, and so
// are lines without a colon. Downstream receivers are not owned; Start resets a maker.
// Exceptions of the downstream pass through; the maker is then reset by the next Start.

#include <cstddef>

#include "data/mime/line_receiver.h"
#include "data/mime/message_receiver.h"
#include "foundation/base/character_class.h"

class HeaderMaker : public LineReceiver {
public:
    static constexpr std::size_t kNameCapacity = 48;

    HeaderMaker();
    void Connect(MessageReceiver& downstream) { downstream_ = &downstream; }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

private:
    enum class State { LineStart, Name, WhiteSpace, Value };

    void BeginLine(const char* begin);
    const char* ReadName(const char* begin, const char* end);

    MessageReceiver* downstream_ = nullptr;
    const CharacterClass* blanks_;
    State state_ = State::LineStart;
    char name_[kNameCapacity];
    std::size_t nameLength_ = 0;
    DataReceiver* ignore_;
    DataReceiver* value_;
    bool fieldOpen_ = false;
    StreamOffset lastBreakBegin_ = 0;
    StreamOffset lastBreakEnd_ = 0;
};

class MessageMaker : public LineReceiver {
public:
    MessageMaker() = default;
    explicit MessageMaker(MessageReceiver& downstream) : downstream_(&downstream) {}

    void Connect(MessageReceiver& downstream) { downstream_ = &downstream; }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;
    // Header lines one by one; the body's lines go on as a run.
    void ReceiveLines(const TextLine* first, const TextLine* last) override;

private:
    MessageReceiver* downstream_ = nullptr;
    HeaderMaker header_;
    LineReceiver* current_ = &header_;
    bool atLineStart_ = true;
    bool inHeader_ = true;
};

// Pumps the reader's bytes through a LineMaker and a MessageMaker into the receiver.
void PumpReaderToMessageReceiver(DataReader& reader, MessageReceiver& receiver);
