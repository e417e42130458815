#pragma once
// Small stream converters between the text encodings of the system: US-ASCII to UTF-8
// and to UTF-16, ISO-8859-1 to UTF-8, and text labelled with its IANA name to UTF-8
// (UTF-8, ISO-8859-1 and US-ASCII only). Converted text reaches the downstream receiver
// (not owned) in blocks of up to 4096 units. One stream at a time; Start resets.

#include <cstddef>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "foundation/text/ustring_builder.h"

// A byte of 128 or more in US-ASCII text.
class InvalidTextEncoding : public DebuggableException {};
// A named encoding other than UTF-8, ISO-8859-1 and US-ASCII.
class EncodingUnknownToSimpleIANATranscoder : public DebuggableException {};

// Collects converted units for the downstream, passing them on when fewer than
// `kReserve` units remain free and at the end of each piece received.
template <typename To>
class TranscoderOutput {
public:
    using Unit = typename AutoUString<To>::Unit;

    explicit TranscoderOutput(UTextReceiver<To>& downstream) : downstream_(&downstream) {}
    void Start() {
        used_ = 0;
        downstream_->Start(To{});
    }
    void Put(Unit unit) { buffer_[used_++] = unit; }
    // After each character: keeps room for the longest next one.
    void EndCharacter() {
        if (kCapacity - used_ < kReserve) Pass();
    }
    void Pass() {
        if (used_ != 0) downstream_->Receive(typename AutoUString<To>::View(buffer_, used_));
        used_ = 0;
    }
    void Finish() {
        Pass();
        downstream_->Finish();
    }

private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kReserve = sizeof(Unit) == 1 ? 4 : 2;

    UTextReceiver<To>* downstream_;
    Unit buffer_[kCapacity];
    std::size_t used_ = 0;
};

template <typename To, typename From>
class StreamTranscoder;

// Bytes 0 to 127 are copied (UTF-8) or widened (UTF-16); others raise InvalidTextEncoding.
template <typename To>
class AsciiTranscoder : public UTextReceiver<USAscii> {
public:
    explicit AsciiTranscoder(UTextReceiver<To>& downstream) : output_(downstream) {}
    void Start(const USAscii&) override { output_.Start(); }
    void Receive(View text) override {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) throw InvalidTextEncoding();
            output_.Put(static_cast<typename TranscoderOutput<To>::Unit>(c));
            output_.EndCharacter();
        }
        output_.Pass();
    }
    void Finish() override { output_.Finish(); }

private:
    TranscoderOutput<To> output_;
};

template <>
class StreamTranscoder<UTF8, USAscii> : public AsciiTranscoder<UTF8> {
    using AsciiTranscoder<UTF8>::AsciiTranscoder;
};

template <>
class StreamTranscoder<UTF16, USAscii> : public AsciiTranscoder<UTF16> {
    using AsciiTranscoder<UTF16>::AsciiTranscoder;
};

template <>
class StreamTranscoder<UTF8, Latin1> : public UTextReceiver<Latin1> {
public:
    explicit StreamTranscoder(UTextReceiver<UTF8>& downstream) : output_(downstream) {}
    void Start(const Latin1&) override { output_.Start(); }
    void Receive(View text) override;
    void Finish() override { output_.Finish(); }

private:
    TranscoderOutput<UTF8> output_;
};

// Chooses its conversion at Start from the encoding the text is labelled with.
template <>
class StreamTranscoder<UTF8, IANANamedTextEncoding> : public UTextReceiver<IANANamedTextEncoding> {
public:
    explicit StreamTranscoder(UTextReceiver<UTF8>& downstream)
        : downstream_(&downstream), latin1_(downstream), ascii_(downstream) {}
    // Throws EncodingUnknownToSimpleIANATranscoder for any other encoding.
    void Start(const IANANamedTextEncoding& encoding) override;
    void Receive(View text) override;
    void Finish() override;

private:
    enum class Source { UTF8, Latin1, Ascii };

    UTextReceiver<UTF8>* downstream_;
    StreamTranscoder<UTF8, Latin1> latin1_;
    StreamTranscoder<UTF8, USAscii> ascii_;
    Source source_ = Source::UTF8;
};

// The same characters in UTF-8 or UTF-16; a byte of 128 or more raises
// InvalidTextEncoding.
AutoUString<UTF8> AsciiToUTF8(std::string_view ascii);
AutoUString<UTF16> AsciiToUTF16(std::string_view ascii);
