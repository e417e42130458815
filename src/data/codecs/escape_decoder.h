#pragma once
// Streaming decoders of escapes ("%41", "=41") in one of the forms of
// foundation/text/escape_codec.h, giving the same bytes however the input is cut: an
// escape cut by the end of an input is held until the next input completes it, and at
// the end it stands for itself. EscapeDecoder is the filter; EscapeDecodingReceiver
// runs it in front of a downstream receiver (not owned). One stream, one thread each.

#include <array>
#include <cstddef>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/text/escape_codec.h"

class EscapeDecoder : public DataFilter {
public:
    // An escape cut short ("%", "%4") and, when the output filled, the byte after it.
    static constexpr std::size_t kHeldCapacity = 3;

    explicit EscapeDecoder(EscapeForm form) : form_(form) {}

    // Stops when the output is full; what it did not decode waits for the next call.
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return heldLength_ == 0; }
    // Writes the held bytes, a cut escape standing for itself, as far as they fit.
    void Flush(ByteRange& output) override;

    // The bytes held back from the input so far; the decoder owns them.
    std::string_view Held() const { return std::string_view(held_.data(), heldLength_); }
    // Forgets the held bytes, as at the start of a stream.
    void Reset() { heldLength_ = 0; }

private:
    [[nodiscard]] bool Put(const EscapedUnit& unit, ByteRange& output);
    void DropHeld(std::size_t count);

    EscapeForm form_;
    std::array<char, kHeldCapacity> held_{};
    std::size_t heldLength_ = 0;
};

class EscapeDecodingReceiver : public DataReceiver {
public:
    explicit EscapeDecodingReceiver(EscapeForm form);
    void Connect(DataReceiver& downstream) { downstream_ = &downstream; }

    using DataReceiver::Receive;
    // Starts the downstream with nothing held.
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    // Passes on the held bytes, then finishes the downstream.
    void Finish() override;

    // The bytes held back so far: an escape cut by the end of the last Receive.
    std::string_view Held() const { return decoder_.Held(); }
    // Passes on the held bytes as they stand, without ending the stream.
    void ReleaseHeld();
    void DropHeld() { decoder_.Reset(); }

private:
    DataReceiver* downstream_;
    EscapeDecoder decoder_;
};
