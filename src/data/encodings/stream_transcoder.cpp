/*
 * Converts Latin1 text, and text labelled with an encoding name, to UTF-8, and whole ASCII strings
 * to UTF-8 or UTF-16. The name given to Start picks the route that Receive and Finish then follow,
 * so Start must come first for each stream. UTF-8 input goes straight to the downstream,
 * unchanged. AsciiTo runs a complete stream into a string builder.
 */
#include "data/encodings/stream_transcoder.h"

void StreamTranscoder<UTF8, Latin1>::Receive(View text) {
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            output_.Put(c);
        } else {
            // Two bytes carry the upper 2 and the lower 6 bits: 0xe9 (233) gives 0xc0 + 3 and 0x80
            // + 41, that is 0xc3 0xa9.
            output_.Put(static_cast<char>(0xc0 + byte / 64));
            output_.Put(static_cast<char>(0x80 + byte % 64));
        }
        // Put does not check for room, so this call after each character is what keeps the buffer
        // from overflowing.
        output_.EndCharacter();
    }
    output_.Pass();
}

void StreamTranscoder<UTF8, IANANamedTextEncoding>::Start(const IANANamedTextEncoding& encoding) {
    if (EncodingsEqual(encoding, IANANamedTextEncoding("utf-8"))) {
        source_ = Source::UTF8;
        downstream_->Start(UTF8{});
    } else if (EncodingsEqual(encoding, IANANamedTextEncoding("iso-8859-1"))) {
        source_ = Source::Latin1;
        latin1_.Start(Latin1{});
    } else if (EncodingsEqual(encoding, IANANamedTextEncoding("us-ascii"))) {
        source_ = Source::Ascii;
        ascii_.Start(USAscii{});
    } else {
        // Thrown before the downstream is started; source_ keeps its earlier value.
        throw EncodingUnknownToSimpleIANATranscoder();
    }
}

void StreamTranscoder<UTF8, IANANamedTextEncoding>::Receive(View text) {
    switch (source_) {
        case Source::UTF8:
            downstream_->Receive(text);
            break;
        case Source::Latin1:
            latin1_.Receive(text);
            break;
        case Source::Ascii:
            ascii_.Receive(text);
            break;
    }
}

void StreamTranscoder<UTF8, IANANamedTextEncoding>::Finish() {
    switch (source_) {
        case Source::UTF8:
            downstream_->Finish();
            break;
        case Source::Latin1:
            latin1_.Finish();
            break;
        case Source::Ascii:
            ascii_.Finish();
            break;
    }
}

namespace {

template <typename To>
AutoUString<To> AsciiTo(std::string_view ascii, std::size_t unitsPerByte) {
    UStringBuilder<To> builder(ascii.size() * unitsPerByte);
    StreamTranscoder<To, USAscii> transcoder(builder);
    transcoder.Start(USAscii{});
    transcoder.Receive(ascii);
    transcoder.Finish();
    return builder.TakeText();
}

}  // namespace

AutoUString<UTF8> AsciiToUTF8(std::string_view ascii) { return AsciiTo<UTF8>(ascii, 4); }
AutoUString<UTF16> AsciiToUTF16(std::string_view ascii) { return AsciiTo<UTF16>(ascii, 2); }
