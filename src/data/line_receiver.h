#pragma once
// The line layer of the MIME toolkit. A LineReceiver gets a stream as text pieces and
// line breaks: text never holds CR or LF, one line may come in several pieces, and a
// break covers one or two bytes (CR LF and LF CR are one break). Offsets are unsigned
// 64-bit positions in the outermost byte stream, ranges half-open.

#include <cstdint>
#include <string_view>

using StreamOffset = std::uint64_t;

class LineReceiver {
public:
    virtual ~LineReceiver() = default;
    virtual void Start(StreamOffset offset) = 0;
    virtual void ReceiveText(const char* begin, const char* end) = 0;
    virtual void ReceiveLineBreak(StreamOffset begin, StreamOffset end) = 0;
    virtual void Finish(StreamOffset offset) = 0;

    void ReceiveText(std::string_view text) { ReceiveText(text.data(), text.data() + text.size()); }
};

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
