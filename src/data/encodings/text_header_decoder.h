#pragma once
// Header text with RFC 2047 encoded words ("=?charset?B?...?=", "=?charset?Q?...?=").
// TextHeaderDecoder splits it, in whatever pieces it arrives, into plain runs and
// decoded words, each reported with its charset to a MulticharsetTextReceiver (not
// owned). White space between two encoded words disappears. An encoded word with an
// unknown encoding letter or charset name too long to hold stays plain text; failures
// of the receiver's run receivers pass through.

#include <cstddef>
#include <string_view>

#include "data/codecs/escape_decoder.h"
#include "data/encodings/transfer_decoding.h"
#include "data/mime/line_maker.h"
#include "foundation/pipeline/byte_pipeline.h"

class MulticharsetTextReceiver {
public:
    virtual ~MulticharsetTextReceiver() = default;
    virtual void Start() = 0;
    // A run of unencoded text, in the receiver's default charset.
    virtual DataReceiver& StartText() = 0;
    // A decoded encoded word, in the named charset.
    virtual DataReceiver& StartCharsetText(std::string_view charset) = 0;
    virtual void Finish() = 0;
};

// The Q form of RFC 2047: "_" is a space and "=XY" a byte; other bytes, malformed
// escapes included, pass unchanged. An escape cut at the end of a piece waits for the
// next.
class QDecodingDataMaker : public EscapeDecodingReceiver {
public:
    QDecodingDataMaker() : EscapeDecodingReceiver(kQEncodedWordEscapes) {}
};

class TextHeaderDecoder : public DataReceiver {
public:
    // An encoded word named an encoding other than B and Q; kept inside the decoder.
    class UnknownTransferEncodingTag : public DebuggableException {};

    TextHeaderDecoder();
    void Connect(MulticharsetTextReceiver& receiver) { receiver_ = &receiver; }

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    enum class State { Plain, AfterEquals, Charset, Encoding, Encoded, AfterQuestion, AfterWord };
    static constexpr std::size_t kHeldCapacity = 85;

    const char* Step(const char* at, const char* end);
    void Hold(char c) { held_[heldLength_++] = c; }
    void EmitPlain(const char* begin, const char* end);
    void ReleaseHeldAsPlain();
    void EndRun();
    void StartEncodedWord();

    MulticharsetTextReceiver* receiver_ = nullptr;
    DataReceiver* run_ = nullptr;
    bool runIsPlain_ = false;
    State state_ = State::Plain;
    char held_[kHeldCapacity];
    std::size_t heldLength_ = 0;
    Base64DecodingDataMaker base64_;
    LineMaker base64Lines_{base64_};
    QDecodingDataMaker q_;
};
