/*
 * Runs the URL encoder and decoder over tables of inputs, through the filters in many chunk and
 * output sizes and through the functions on whole texts, and expects both ways to give the same
 * bytes. Further tests cover a round trip, a literal "%" that meets a full output, path
 * normalization, named encodings, and decoding into a caller's range with and without enough room.
 * Each run builds its own filter, because a filter keeps state between calls.
 */
#include "data/codecs/url_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "data/pipeline/data_pipeline.h"
#include "foundation/pipeline/data_filterer.h"
#include "foundation/url/url_character_sets.h"
#include "testing/filter_harness.h"

using testing_support::kChunkSizes;
using testing_support::RunFilterInChunks;

namespace {

struct Case {
    std::string input;
    std::string output;
};

const std::bitset<256>& Unreserved() { return GetURLUnreservedCharacterSet(); }

// In "%%41" the first "%" is malformed and passes through while the second still starts an escape,
// giving "%A". The entry with a NUL needs an explicit length, or the string would come out empty.
const Case kDecodeCases[] = {
    {"a%41%4", "aA%4"},
    {"%zz", "%zz"},
    {"%4z", "%4z"},
    {"100%", "100%"},
    {"a+b", "a+b"},
    {"%%41", "%A"},
    {"%e2%82%AC", "\xe2\x82\xac"},
    {"%00x", std::string("\0x", 2)},
    {"plain", "plain"},
    {"", ""},
};

// The decoder's own cases above; these show what reaches the caller's range.
struct RangeCase {
    std::string text;
    std::string decoded;
};

const RangeCase kRangeCases[] = {
    {"cid:part1%40example.com", "cid:part1@example.com"},
    {"a%41%4", "aA%4"},
    {"50%+%zz", "50%+%zz"},
    {"%E2%82%ac", "\xe2\x82\xac"},
    {"", ""},
};

// The slash is escaped because the unreserved set holds just letters, digits and "-._~".
const Case kEncodeCases[] = {
    {"a b", "a%20b"},
    {"~user/x.y_z-1", "~user%2fx.y_z-1"},
    {"\xe2\x82\xac", "%e2%82%ac"},
    {std::string("\0\xff", 2), "%00%ff"},
    {"100%", "100%25"},
    {"", ""},
};

}  // namespace

TEST(URLCodecTest, DecoderTableInEveryChunkSizeAndOutputBlock) {
    for (const Case& c : kDecodeCases) {
        SCOPED_TRACE(c.input);
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            // Flush needs room for "%" and a digit together.
            for (std::size_t block : {2, 3, 1024}) {
                URLDecoder decoder;
                EXPECT_EQ(RunFilterInChunks(decoder, c.input, chunk, block), c.output);
            }
        }
        EXPECT_EQ(URLDecodeText(c.input.data(), c.input.data() + c.input.size()), c.output);
    }
}

TEST(URLCodecTest, EncoderTableInEveryChunkSizeAndOutputBlock) {
    // The encoder keeps a pointer to the set, so this copy has to outlive the encoders built
    // below.
    const std::bitset<256> kept = Unreserved();
    for (const Case& c : kEncodeCases) {
        SCOPED_TRACE(c.input);
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            // With one byte of room at a time an escape is spread over three outputs, which
            // exercises the pending count.
            for (std::size_t block : {1, 2, 1024}) {
                URLEncoder encoder(&kept);
                EXPECT_EQ(RunFilterInChunks(encoder, c.input, chunk, block), c.output);
            }
        }
        EXPECT_EQ(URLEncodeText(c.input.data(), c.input.data() + c.input.size(), kept), c.output);
    }
}

TEST(URLCodecTest, EncodedTextDecodesBackToEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    const std::bitset<256> kept = Unreserved();
    std::string encoded = URLEncodeText(bytes.data(), bytes.data() + bytes.size(), kept);
    // The 66 unreserved characters (52 letters, 10 digits, 4 marks) stay single bytes and the
    // other 190 take three each, 636 in total.
    EXPECT_EQ(encoded.size(), 66 + 190 * 3u);
    EXPECT_EQ(URLDecodeText(encoded.data(), encoded.data() + encoded.size()), bytes);
}

TEST(URLCodecTest, DecoderWaitsWhenALiteralPercentMeetsAFullOutput) {
    URLDecoder decoder;
    const std::string text = "%z";
    ConstByteRange in(text.data(), text.data() + text.size());
    char out[2];
    // An empty range: the decoder has to wait with the "%", neither dropping it nor throwing.
    ByteRange full(out, out);
    decoder.Filter(in, full);
    EXPECT_EQ(full.current, out);

    ByteRange fresh(out, out + 2);
    // Both the decoder and the input range carry on from the first call, so the text comes out
    // whole.
    decoder.Filter(in, fresh);
    EXPECT_EQ(std::string(out, fresh.current), "%z");
}

// A literal "%" that falls just past a full block of the filterer is decoded in the
// next block, never reported as an overflow.
TEST(URLCodecTest, LiteralPercentAtABlockEdgeDecodesInTheNextBlock) {
    // The first "%" becomes the last byte of the first block, the first byte after it, or the
    // second byte after it.
    for (std::size_t before :
         {DataFilterer::kBlockSize - 1, DataFilterer::kBlockSize, DataFilterer::kBlockSize + 1}) {
        SCOPED_TRACE(before);
        const std::string text = std::string(before, 'a') + "%z%41%";
        URLDecoder decoder;
        EXPECT_EQ(FilterBytesToStdString(text, decoder), std::string(before, 'a') + "%zA%");
    }
}

TEST(URLCodecTest, NormalizesPathEncoding) {
    // Only the path changes: the space in the query stays, a relative path gains no leading slash,
    // and "%41%4a" becomes plain "AJ".
    const struct {
        std::string url;
        std::string normalized;
    } cases[] = {
        {"http://h/a b/c", "http://h/a%20b/c"},
        {"http://h/%7Euser/x%2Fy", "http://h/~user/x%2fy"},
        {"http://h/%41%4a/", "http://h/AJ/"},
        {"http://h:8080/p?q=a b#f", "http://h:8080/p?q=a b#f"},
        {"/rel/a%20b", "/rel/a%20b"},
        {"rel/a b", "rel/a%20b"},
        {"http://h", "http://h"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(NormalizeURLPathEncoding(c.url), c.normalized);
    }
}

TEST(URLCodecTest, NamedEncodingOperations) {
    const IANANamedTextEncoding latin1("ISO-8859-1");
    // In Latin-1 the accented letter is the single byte e9, while the euro sign does not exist
    // there and becomes "?", written as "%3f".
    EXPECT_EQ(URLEncodeNamedText("caf\xc3\xa9 \xe2\x82\xac", latin1, Unreserved(),
                                 InvalidCharacterAction::Substitute),
              "caf%e9%20%3f");
    const std::string encoded = "caf%E9";
    EXPECT_EQ(URLDecodeToUTF8(encoded.data(), encoded.data() + encoded.size(), latin1,
                              InvalidCharacterAction::Stop),
              "caf\xc3\xa9");
    NamedText decoded = URLDecodeNamedText(NamedText(latin1, "caf%e9"));
    EXPECT_EQ(decoded.view(), "caf\xe9");
    EXPECT_EQ(decoded.Encoding().Name(), "ISO-8859-1");
}

TEST(URLDecodingTest, DecodesIntoTheCallersRangeAndAdvancesItsStart) {
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.text);
        // Two bytes in front and the text's length behind: the most the decoding needs.
        std::string buffer(2 + c.text.size(), '#');
        // The range starts two bytes into the buffer, so a write before its start would damage the
        // "##" checked below.
        ByteRange output(buffer.data() + 2, buffer.data() + buffer.size());
        URLDecodeToVector(c.text, output);
        EXPECT_EQ(std::string(buffer.data() + 2, output.current), c.decoded);
        EXPECT_EQ(buffer.substr(0, 2), "##");
        EXPECT_EQ(output.end, buffer.data() + buffer.size());

        EXPECT_EQ(URLDecodeText(c.text.data(), c.text.data() + c.text.size()), c.decoded);
    }
}

TEST(URLDecodingTest, ARangeTooShortForTheDecodedBytesIsAnOverflowNotACutText) {
    struct ShortCase {
        std::string text;
        std::size_t room;
        std::string written;
    };
    const ShortCase cases[] = {
        {"abc", 2, "ab"},    // plain bytes left over
        {"%41%42", 1, "A"},  // an escape left over
        {"a%4", 2, "a%"},    // the held-back "%4" of the end
        {"%zz", 0, ""},      // the literal "%" of a malformed escape
        {"x%41%", 2, "xA"},  // a trailing "%"
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer(c.room, '#');
        ByteRange output(buffer.data(), buffer.data() + buffer.size());
        EXPECT_THROW(URLDecodeToVector(c.text, output), DataOverflow);
        // The range is passed by reference, so its start still tells after the throw how many
        // bytes were written.
        EXPECT_EQ(std::string(buffer.data(), output.current), c.written);
    }

    // A range that ends up exactly full is no overflow.
    std::string exact(1, '#');
    ByteRange output(exact.data(), exact.data() + exact.size());
    URLDecodeToVector("%41", output);
    EXPECT_EQ(exact, "A");
    EXPECT_EQ(output.current, output.end);
}
