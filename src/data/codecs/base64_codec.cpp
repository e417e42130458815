/*
 * Converts between bytes and Base64 text with two stream filters that keep unfinished bits between
 * calls, so input and output may be split anywhere. In both, the low bitCount_ bits of bits_ are
 * those still to be written. The encoder needs Flush after the last input, while the decoder has
 * no final step. The two functions at the end run a filter over a whole range in memory.
 */
#include "data/codecs/base64_codec.h"

#include <array>

#include "data/pipeline/data_appenders.h"
#include "data/pipeline/data_pipeline.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's value in the alphabet, or -1 for bytes the decoder skips.
constexpr std::array<std::int8_t, 256> MakeDecodingTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecodingTable = MakeDecodingTable();

}  // namespace

void Base64Encoder::Filter(ConstByteRange& input, ByteRange& output) {
    for (;;) {
        // Pending groups are written before more input is taken, so when the output is full they
        // wait for the next call and no input is lost.
        while (bitCount_ >= 6) {
            if (output.IsEmpty()) return;
            bitCount_ -= 6;
            *output.current++ = kAlphabet[(bits_ >> bitCount_) & 0x3F];
        }
        if (input.IsEmpty()) return;
        // At most 4 bits are pending here, so 12 at most after this byte, which the 16-bit mask
        // keeps.
        bits_ = (bits_ << 8 | static_cast<unsigned char>(*input.current++)) & 0xFFFF;
        bitCount_ += 8;
    }
}

void Base64Encoder::Flush(ByteRange& output) {
    auto put = [&output](char c) {
        if (output.IsEmpty()) throw DataOverflow();
        *output.current++ = c;
    };
    while (bitCount_ >= 6) {
        bitCount_ -= 6;
        put(kAlphabet[(bits_ >> bitCount_) & 0x3F]);
    }
    if (bitCount_ == 0) return;
    // Fills the last group with zero bits on the right. For "a" the bits 01 remain and become
    // 010000, which is "Q", and two "=" complete "YQ==". With 4 bits left, one "=" is enough.
    put(kAlphabet[(bits_ << (6 - bitCount_)) & 0x3F]);
    if (bitCount_ == 2) put('=');
    put('=');
    // Makes IsFlushed true and readies the encoder for another stream.
    bitCount_ = 0;
}

void Base64Decoder::Filter(ConstByteRange& input, ByteRange& output) {
    while (!input.IsEmpty()) {
        int value = kDecodingTable[static_cast<unsigned char>(*input.current++)];
        if (value < 0) continue;
        bits_ = (bits_ << 6 | static_cast<std::uint32_t>(value)) & 0x3FFF;
        bitCount_ += 6;
        // Four characters bring the count to 6, 12, 10 and 8, so the first writes nothing and the
        // other three write one byte each.
        if (bitCount_ < 8) continue;
        if (output.IsEmpty()) throw DataOverflow();
        bitCount_ -= 8;
        *output.current++ = static_cast<char>(bits_ >> bitCount_);
        // Returning here keeps the overflow above for calls that need to write a byte but were
        // given no room at all.
        if (output.IsEmpty()) return;
    }
}

std::string Base64EncodeBytes(const char* begin, const char* end) {
    Base64Encoder encoder;
    return FilterBytesToStdString(begin, end, encoder);
}

std::vector<char> Base64DecodeToVector(const char* begin, const char* end) {
    std::vector<char> bytes;
    VectorAppender appender(bytes);
    Base64Decoder decoder;
    FilterAllData(appender, begin, end, decoder);
    return bytes;
}
