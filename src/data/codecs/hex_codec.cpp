/*
 * Converts bytes to hexadecimal text and back through filters that stop when input or output runs
 * out and resume at the next call. Both carry at most half a byte between calls: the encoder a
 * digit not yet written, the decoder a digit still without its partner. Flush settles that half at
 * the end, and the two span functions run a fresh filter over a whole range.
 */
#include "data/codecs/hex_codec.h"

#include <algorithm>

#include "data/pipeline/data_pipeline.h"
#include "foundation/base/character_class.h"

void HexEncoder::Filter(ConstByteRange& input, ByteRange& output) {
    if (hasPending_) {
        // Nothing is consumed here, so the caller can repeat the call with more room.
        if (output.IsEmpty()) return;
        *output.current++ = pending_;
        hasPending_ = false;
    }
    std::size_t count = std::min(input.Size(), output.Size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = static_cast<unsigned char>(*input.current++);
        *output.current++ = HexDigitChar(byte >> 4);
        *output.current++ = HexDigitChar(byte & 0x0F);
    }
    // With three bytes and five places, two bytes fill four places; the third writes its high
    // digit here and keeps the low one.
    if (!input.IsEmpty() && output.Size() == 1) {
        auto byte = static_cast<unsigned char>(*input.current++);
        *output.current++ = HexDigitChar(byte >> 4);
        pending_ = HexDigitChar(byte & 0x0F);
        hasPending_ = true;
    }
}

void HexEncoder::Flush(ByteRange& output) {
    if (!hasPending_) return;
    if (output.IsEmpty()) throw DataOverflow();
    *output.current++ = pending_;
    hasPending_ = false;
}

void HexDecoder::Filter(ConstByteRange& input, ByteRange& output) {
    // Whole pairs first, a byte a pair, through local pointers (a store through char*
    // could alias the ranges' own); a pair with a non-digit is left to the loop below,
    // which consumes and reports exactly as for any other text.
    if (!hasPending_) {
        const char* in = input.current;
        char* out = output.current;
        char* const last = out + std::min(input.Size() / 2, output.Size());
        for (; out != last; ++out, in += 2) {
            const unsigned high = HexDigitValue(in[0]);
            const unsigned low = HexDigitValue(in[1]);
            // One test covers both digits: two values up to 15 never combine to more than 15,
            // while a non-digit keeps the result at or above the limit.
            if ((high | low) >= kNotAHexDigit) break;
            *out = static_cast<char>(high << 4 | low);
        }
        input.current = in;
        output.current = out;
    }
    while (!input.IsEmpty()) {
        // Only the second digit of a pair needs room; a first digit is taken even when the output
        // is full.
        if (hasPending_ && output.IsEmpty()) return;
        const unsigned value = HexDigitValue(*input.current);
        // Throwing before the cursor moves leaves the input at the offending byte.
        if (value == kNotAHexDigit) throw InvalidHexDigit();
        ++input.current;
        if (hasPending_) {
            *output.current++ = static_cast<char>(pending_ << 4 | value);
            hasPending_ = false;
        } else {
            pending_ = value;
            hasPending_ = true;
        }
    }
}

void HexDecoder::Flush(ByteRange& /*output*/) {
    if (hasPending_) throw InvalidHexDigit();
}

std::string HexEncodeBytes(const char* begin, const char* end) {
    HexEncoder encoder;
    return FilterBytesToStdString(begin, end, encoder);
}

std::string DecodeHexText(const char* begin, const char* end) {
    HexDecoder decoder;
    return FilterBytesToStdString(begin, end, decoder);
}
