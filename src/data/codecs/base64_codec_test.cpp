/*
 * Checks the Base64 filters through known pairs, a long round trip and calls with hand-made
 * ranges. The chunked runs feed the same input in several chunk sizes, since the filters carry
 * bits from one call to the next and the result must not depend on where the input is cut. The
 * direct calls pin down what happens when the output is full.
 */
#include "data/codecs/base64_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/filter_harness.h"

using testing_support::kChunkSizes;
using testing_support::RunFilterInChunks;

namespace {

struct Case {
    std::string plain;
    std::string encoded;
};

const Case kCases[] = {
    {"", ""},
    {"a", "YQ=="},
    {"ab", "YWI="},
    {"abc", "YWJj"},
    {"abcd", "YWJjZA=="},
    {std::string("\x00\xff\xfe\x80\x7f", 5), "AP/+gH8="},
    {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
};

// Because 7919 is odd, the bytes run through all 256 values before repeating. A length of 10000
// leaves one byte after the last group of three, so the padding is exercised too.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 10000; ++i) text.push_back(static_cast<char>(i * 7919 % 256));
    return text;
}

}  // namespace

TEST(Base64CodecTest, EncodesAndDecodesTheTableInEveryChunkSize) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.encoded);
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            Base64Encoder encoder;
            EXPECT_EQ(RunFilterInChunks(encoder, c.plain, chunk), c.encoded);
            Base64Decoder decoder;
            EXPECT_EQ(RunFilterInChunks(decoder, c.encoded, chunk), c.plain);
        }
    }
}

TEST(Base64CodecTest, LongInputRoundTripsThroughSmallOutputBlocks) {
    const std::string text = LongText();
    Base64Encoder reference;
    const std::string encoded = RunFilterInChunks(reference, text, text.size());
    // Every started group of three bytes gives four characters: 10002 / 3 is 3334, times 4 is
    // 13336.
    EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        Base64Encoder encoder;
        // Output blocks of 5 do not divide evenly into groups of four characters, so the encoder
        // must pause within a group.
        EXPECT_EQ(RunFilterInChunks(encoder, text, chunk, 5), encoded);
        Base64Decoder decoder;
        // With one-byte blocks, each decoded byte fills the output and makes the decoder return
        // early.
        EXPECT_EQ(RunFilterInChunks(decoder, encoded, chunk, 1), text);
    }
}

// Missing padding is accepted as well: "YQ" gives "a", and its 4 leftover bits are dropped.
TEST(Base64CodecTest, DecoderSkipsLineBreaksPaddingAndStrayBytes) {
    const Case cases[] = {
        {"abc", "YW\r\nJj"}, {"abc", "YWJj=="}, {"a", "YQ"}, {"abc", " Y W J j\t"}, {"ab", "Y!W*I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        for (std::size_t chunk : kChunkSizes) {
            Base64Decoder decoder;
            EXPECT_EQ(RunFilterInChunks(decoder, c.encoded, chunk), c.plain);
        }
    }
}

TEST(Base64CodecTest, DecoderStopsWhenItFillsTheOutputAndOverflowsWhenFullOnEntry) {
    Base64Decoder decoder;
    const std::string text = "YWJj";
    ConstByteRange in(text.data(), text.data() + text.size());
    char out[2];
    ByteRange output(out, out + 1);
    decoder.Filter(in, output);
    EXPECT_EQ(std::string(out, output.current), "a");
    // "Y" and "W" hold 12 bits, enough for the "a" that fills the output, so "J" and "j" stay
    // unread.
    EXPECT_EQ(in.Size(), 2u);
    ByteRange full(out, out);
    // The 4 bits kept from before and the 6 of "J" make a byte ready, and there is no room to
    // write it.
    EXPECT_THROW(decoder.Filter(in, full), DataOverflow);
}

TEST(Base64CodecTest, EncoderFlushIntoFullOutputOverflows) {
    Base64Encoder encoder;
    const std::string text = "a";
    ConstByteRange in(text.data(), text.data() + 1);
    char out[1];
    ByteRange output(out, out + 1);
    encoder.Filter(in, output);
    ByteRange small(out, out + 1);
    // Filter has already written "Y". Flush puts "Q" into the single free byte, and the first "="
    // no longer fits.
    EXPECT_THROW(encoder.Flush(small), DataOverflow);
}

TEST(Base64CodecTest, SpanOperations) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64EncodeBytes(c.plain.data(), c.plain.data() + c.plain.size()), c.encoded);
        std::vector<char> decoded =
            Base64DecodeToVector(c.encoded.data(), c.encoded.data() + c.encoded.size());
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.plain);
    }
}
