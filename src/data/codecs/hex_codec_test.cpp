/*
 * Checks the hexadecimal filters against text built by a separate small encoder, over many input
 * piece sizes and small outputs. Several tests drive Filter by hand to see the exact cursor
 * positions and the digit held back between calls. The rest cover refused text, either letter case
 * and the two span functions.
 */
#include "data/codecs/hex_codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "testing/filter_harness.h"

using testing_support::kChunkSizes;
using testing_support::RunFilterInChunks;

namespace {

std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Builds the expected text without the encoder's own digit function, so a mistake there can't hide
// in both.
std::string ExpectedHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index before the table.
    for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

}  // namespace

TEST(HexCodecTest, EncodesAndDecodesEveryByteInEveryChunkSize) {
    const std::string bytes = AllByteValues() + "\x00\xab\xff" + AllByteValues();
    const std::string hex = ExpectedHex(bytes);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        HexEncoder encoder;
        EXPECT_EQ(RunFilterInChunks(encoder, bytes, chunk), hex);
        HexDecoder decoder;
        EXPECT_EQ(RunFilterInChunks(decoder, hex, chunk), bytes);
    }
}

TEST(HexCodecTest, EncoderCarriesAPendingDigitAcrossSmallOutputs) {
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // string at once.
    const std::string bytes("\x00\xab\xff\x10\x7f", 5);
    // Odd output sizes leave a single place after the whole pairs, which forces a byte's two
    // digits into different outputs.
    for (std::size_t block : {1, 2, 3, 5}) {
        SCOPED_TRACE(block);
        for (std::size_t chunk : kChunkSizes) {
            HexEncoder encoder;
            EXPECT_EQ(RunFilterInChunks(encoder, bytes, chunk, block), "00abff107f");
        }
    }
}

TEST(HexCodecTest, PendingDigitSurvivesACallWithFullOutput) {
    HexEncoder encoder;
    const char input[] = "\xab\xcd";
    ConstByteRange in(input, input + 2);
    char out[8];
    ByteRange one(out, out + 1);
    // One place takes "a"; the byte 0xAB is consumed and its "b" stays pending.
    encoder.Filter(in, one);
    EXPECT_EQ(std::string(out, one.current), "a");
    ByteRange full(out, out);
    // With no room at all the call must return early, keeping the "b" and leaving 0xCD unread.
    encoder.Filter(in, full);
    EXPECT_FALSE(encoder.IsFlushed());
    ByteRange rest(out, out + 8);
    encoder.Filter(in, rest);
    EXPECT_EQ(std::string(out, rest.current), "bcd");
    ByteRange last(out, out + 8);
    // Nothing is pending any more, so Flush writes nothing.
    encoder.Flush(last);
    EXPECT_EQ(std::string(out, last.current), "");
    EXPECT_TRUE(encoder.IsFlushed());
}

TEST(HexCodecTest, DecoderAcceptsEitherCase) {
    HexDecoder decoder;
    EXPECT_EQ(RunFilterInChunks(decoder, "00ABff", 1), std::string("\x00\xab\xff", 3));
}

TEST(HexCodecTest, DecoderRefusesOddLengthsAndNonDigits) {
    // "0" and "abc" hold only digits and fail at the flush; the others fail in Filter at their
    // first non-digit.
    for (const char* text : {"0", "abc", "0g", "00 ab", "00\r\nab", "zz"}) {
        SCOPED_TRACE(text);
        for (std::size_t chunk : kChunkSizes) {
            HexDecoder decoder;
            EXPECT_THROW(RunFilterInChunks(decoder, text, chunk), InvalidHexDigit);
        }
    }
}

// Every byte after a "0": the 22 digits give their value, every other byte is refused,
// the neighbours of the digit ranges ("/", ":", "@", "G", "`", "g") and bytes above 127
// included.
TEST(HexCodecTest, DecoderTakesExactlyTheDigitsOfEitherCase) {
    const std::string digits = "0123456789abcdef";
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char c = static_cast<char>(byte);
        const std::string text{'0', c};
        // Lowering the case first makes the position in the digit string equal the value: "B" is
        // found at 11.
        const std::size_t value = digits.find(static_cast<char>(std::tolower(byte)));
        // The limit of 128 sends higher bytes to the refused branch whatever tolower makes of
        // them.
        if (byte < 128 && value != std::string::npos) {
            EXPECT_EQ(DecodeHexText(text.data(), text.data() + 2),
                      std::string(1, static_cast<char>(value)));
        } else {
            EXPECT_THROW(DecodeHexText(text.data(), text.data() + 2), InvalidHexDigit);
        }
    }
}

// A non-digit at any place of a digest: the digits before it are consumed and the
// whole pairs among them written, whichever way the decoder reads the pairs.
TEST(HexCodecTest, DecoderStopsAtTheNonDigitWithThePairsBeforeIt) {
    const std::string digits = "0123456789abcdefABCDEF0123456789abcdef01";
    for (std::size_t place = 0; place < digits.size(); ++place) {
        SCOPED_TRACE(place);
        std::string text = digits;
        text[place] = 'g';
        // The output has twice the room needed, so only the bad byte can stop the decoder.
        std::string out(digits.size(), '\0');
        ConstByteRange input(text.data(), text.data() + text.size());
        ByteRange output(out.data(), out.data() + out.size());
        HexDecoder decoder;
        EXPECT_THROW(decoder.Filter(input, output), InvalidHexDigit);
        // For place 5, two pairs are written and the digit at 4 is consumed as pending, so the
        // input stops at 5 and the output at 2.
        EXPECT_EQ(input.current, text.data() + place);
        EXPECT_EQ(output.current, out.data() + place / 2);
        // Dividing and multiplying by 2 rounds down to whole pairs: place 5 compares the first 4
        // digits.
        EXPECT_EQ(out.substr(0, place / 2),
                  DecodeHexText(digits.data(), digits.data() + place / 2 * 2));
    }
}

TEST(HexCodecTest, SpanOperations) {
    const std::string bytes("\x00\xab\xff", 3);
    EXPECT_EQ(HexEncodeBytes(bytes.data(), bytes.data() + 3), "00abff");
    const std::string text = "00ABff";
    EXPECT_EQ(DecodeHexText(text.data(), text.data() + text.size()), bytes);
    // An odd length, a non-digit and white space must reach the caller as the decoder's own
    // exception.
    for (std::string bad : {"0", "0g", "00 ab"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DecodeHexText(bad.data(), bad.data() + bad.size()), InvalidHexDigit);
    }
}
