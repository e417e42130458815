#pragma once
// The line layer of the MIME toolkit. A LineReceiver gets a stream as text pieces and
// line breaks: text never holds CR or LF, one line may come in several pieces, and a
// break covers one or two bytes (CR LF and LF CR are one break). Offsets are unsigned
// 64-bit positions in the outermost byte stream, ranges half-open. ReceiveLines hands
// over a run of such events at once; by default it makes the single calls in order, and
// a receiver may take the run whole instead, with the same result.

#include <cstdint>
#include <string_view>

using StreamOffset = std::uint64_t;

// Text of one line (or a piece of it) and the break after it; without a break
// (breakBegin == breakEnd) the line goes on in the next piece. Either part may be empty.
struct TextLine {
    const char* begin;
    const char* end;
    StreamOffset breakBegin;
    StreamOffset breakEnd;

    bool HasBreak() const { return breakEnd != breakBegin; }
};

class LineReceiver {
public:
    virtual ~LineReceiver() = default;
    virtual void Start(StreamOffset offset) = 0;
    virtual void ReceiveText(const char* begin, const char* end) = 0;
    virtual void ReceiveLineBreak(StreamOffset begin, StreamOffset end) = 0;
    virtual void Finish(StreamOffset offset) = 0;
    // ReceiveText for each non-empty text and ReceiveLineBreak for each break, in order.
    virtual void ReceiveLines(const TextLine* first, const TextLine* last);

    void ReceiveText(std::string_view text) { ReceiveText(text.data(), text.data() + text.size()); }
};

// The single calls of a run of lines, in order: ReceiveText for each non-empty text,
// ReceiveLineBreak for each break.
template <typename Receiver>
void ReceiveOneByOne(Receiver& receiver, const TextLine* first, const TextLine* last) {
    for (; first != last; ++first) {
        if (first->begin != first->end) receiver.ReceiveText(first->begin, first->end);
        if (first->HasBreak()) receiver.ReceiveLineBreak(first->breakBegin, first->breakEnd);
    }
}

// Drops everything; for lines that nobody wants.
class IgnoreLineReceiver final : public LineReceiver {
public:
    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override {}
    void ReceiveText(const char*, const char*) override {}
    void ReceiveLineBreak(StreamOffset, StreamOffset) override {}
    void Finish(StreamOffset) override {}
};

// The one shared IgnoreLineReceiver.
LineReceiver& GetIgnoreLineReceiver();
