/*
 * Compresses and inflates through ZlibDataMaker, and in one place through the bare filter, and
 * compares the bytes for many chunk sizes. RecordingReceiver keeps the output bytes and a log of
 * calls, which shows that Start and Finish are passed on, that pieces stay small, and that Finish
 * is withheld after a failure. Other tests feed truncated, damaged or wrongly wrapped streams and
 * expect ZlibError, in one table down to the exact text.
 */
#include "data/codecs/zlib_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "testing/filter_harness.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;
using testing_support::RunFilterInChunks;

namespace {

std::string MixedText() {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "line " + std::to_string(i) + " ";
        // The unsigned product wraps at 32 bits and the cast keeps eight bits of it, so the byte
        // jumps around: 00 for i = 0, ef for i = 1. The whole text has 228890 bytes, enough for
        // many output blocks.
        text.push_back(static_cast<char>((i * 2654435761u) >> 11));
    }
    return text;
}

// The size of the largest Receive in a recording.
int LargestPiece(const std::string& events) {
    // An "R" in the log is followed by its byte count, and strtol stops at the first character
    // that is no digit. Without an "R" the result is 0.
    int largest = 0;
    for (std::size_t at = events.find('R'); at != std::string::npos;
         at = events.find('R', at + 1)) {
        largest =
            std::max(largest, static_cast<int>(std::strtol(events.c_str() + at + 1, nullptr, 10)));
    }
    return largest;
}

std::string Make(ZlibMode mode, const std::string& input, std::size_t chunk = 4096) {
    ZlibDataMaker maker(mode);
    RecordingReceiver out;
    maker.SetReceiver(&out);
    FeedInChunks(maker, input, chunk);
    return out.bytes;
}

}  // namespace

TEST(ZlibFilterTest, EmptyStreamCompressesToTheEightByteZlibStream) {
    const std::string compressed = Make(ZlibMode::kDeflate, "");
    // Header 78 9c, an empty final block 03 00, then the Adler-32 of no data, which is 1. The
    // length is given because of the NUL bytes.
    EXPECT_EQ(compressed, std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    ZlibDecompressingDataMaker maker;
    RecordingReceiver out;
    maker.SetReceiver(&out);
    FeedInChunks(maker, compressed, 1);
    EXPECT_EQ(out.bytes, "");
    EXPECT_EQ(out.events.substr(0, 2), "S ");
    EXPECT_EQ(out.events.back(), 'F');
}

TEST(ZlibFilterTest, RoundTripsInEveryChunkSizeWithBoundedPieces) {
    const std::string text = MixedText();
    const std::string compressed = Make(ZlibMode::kDeflate, text);
    EXPECT_LT(compressed.size(), text.size());
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Make(ZlibMode::kDeflate, text, chunk), compressed);
        ZlibDecompressingDataMaker maker;
        RecordingReceiver out;
        maker.SetReceiver(&out);
        FeedInChunks(maker, compressed, chunk);
        EXPECT_EQ(out.bytes, text);
        EXPECT_LE(LargestPiece(out.events), 1024);
        ZlibDecompressor filter;
        EXPECT_EQ(RunFilterInChunks(filter, compressed, chunk), text);
    }
}

TEST(ZlibFilterTest, BytesAfterTheStreamAreIgnored) {
    const std::string text = MixedText();
    // Depending on the chunk size the extra bytes arrive together with the stream's end or in
    // later calls; both must be dropped.
    const std::string compressed = Make(ZlibMode::kDeflate, text) + "trailing bytes";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Make(ZlibMode::kInflate, compressed, chunk), text);
    }
}

TEST(ZlibFilterTest, TruncatedStreamFailsAtFinish) {
    const std::string compressed = Make(ZlibMode::kDeflate, MixedText());
    const std::string cut = compressed.substr(0, compressed.size() / 2);
    ZlibDecompressingDataMaker maker;
    RecordingReceiver out;
    maker.SetReceiver(&out);
    maker.Start();
    // Half a stream is no error yet, since more could follow; only Finish makes the missing end a
    // failure.
    maker.Receive(cut);
    EXPECT_THROW(maker.Finish(), ZlibError);
    EXPECT_EQ(out.events.find('F'), std::string::npos);
}

TEST(ZlibFilterTest, DataThatIsNotAZlibStreamFailsAtTheHeader) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_THROW(Make(ZlibMode::kInflate, "this is not zlib data", chunk), ZlibError);
    }
    ZlibDecompressingDataMaker maker;
    RecordingReceiver out;
    maker.SetReceiver(&out);
    maker.Start();
    // Two bytes are enough: zlib reads them as a 16-bit number that must divide by 31, and "th"
    // (0x7468, 29800) leaves 9.
    EXPECT_THROW(maker.Receive("th"), ZlibError);
}

TEST(ZlibFilterTest, CorruptDataFails) {
    std::string compressed = Make(ZlibMode::kDeflate, MixedText());
    // The damage may show while inflating or not until the check at the end; ZlibError is expected
    // either way.
    compressed[compressed.size() / 2] ^= 0x55;
    compressed[compressed.size() / 2 + 1] ^= 0x55;
    EXPECT_THROW(Make(ZlibMode::kInflate, compressed), ZlibError);
}

TEST(ZlibFilterTest, DamagedStreamsCarryZlibsOwnText) {
    const std::string text = MixedText();
    const std::string zlib = Make(ZlibMode::kDeflate, text);
    const std::string gzip = Make(ZlibMode::kGzipDeflate, text);
    // Flips a byte counted from the end: the last four of each stream are its check value,
    // and gzip's last four before them are the length.
    auto damaged = [](std::string bytes, std::size_t fromEnd) {
        // A gzip stream ends with its CRC-32 and then its length, so 5 reaches the CRC-32 and 1
        // the length; in a zlib stream 1 reaches the Adler-32.
        bytes[bytes.size() - fromEnd] ^= 0x01;
        return bytes;
    };
    // In the second entry the byte ff sets both type bits, the reserved type 3. In the third a
    // length of 5 is followed by 0 where its complement should stand. The cut stream has no
    // message of its own, so the status text appears.
    const struct {
        const char* what;
        ZlibMode mode;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"not a zlib stream", ZlibMode::kInflate, "this is not zlib data",
         "class ZlibError: incorrect header check"},
        {"a reserved block type", ZlibMode::kInflate, "\x78\x9c\xff",
         "class ZlibError: invalid block type"},
        {"stored lengths that disagree", ZlibMode::kInflate,
         std::string("\x78\x01\x01\x05\x00\x00\x00", 7),
         "class ZlibError: invalid stored block lengths"},
        {"a damaged Adler-32", ZlibMode::kInflate, damaged(zlib, 1),
         "class ZlibError: incorrect data check"},
        {"a cut stream", ZlibMode::kInflate, zlib.substr(0, zlib.size() / 2),
         "class ZlibError: buffer error"},
        {"zlib where gzip is expected", ZlibMode::kGzipInflate, zlib,
         "class ZlibError: incorrect header check"},
        {"a damaged CRC-32", ZlibMode::kGzipInflate, damaged(gzip, 5),
         "class ZlibError: incorrect data check"},
        {"a damaged length", ZlibMode::kGzipInflate, damaged(gzip, 1),
         "class ZlibError: incorrect length check"},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.what) + " in chunks of " + std::to_string(chunk));
            // Caught by hand because EXPECT_THROW checks the type but not the text.
            try {
                Make(c.mode, c.bytes, chunk);
                ADD_FAILURE() << "inflated";
            } catch (const ZlibError& error) {
                EXPECT_EQ(error.GetMessageText(), c.message);
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
}

TEST(ZlibFilterTest, GzipInflateAcceptsGzipAndRefusesZlib) {
    const std::string text = MixedText();
    const std::string gzip = Make(ZlibMode::kGzipDeflate, text);
    ASSERT_GE(gzip.size(), 2u);
    EXPECT_EQ(gzip.substr(0, 2), "\x1f\x8b");
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Make(ZlibMode::kGzipInflate, gzip, chunk), text);
    }
    EXPECT_THROW(Make(ZlibMode::kGzipInflate, Make(ZlibMode::kDeflate, text)), ZlibError);
}
