/*
 * Exercises the readers directly and through PumpReaderToReceiver, checking the bytes delivered
 * and how far the underlying source has moved. The main section and push-back cases repeat for
 * each chunk size in kChunkSizes, so that results do not depend on how the source splits its data.
 */
#include "data/readers/data_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/pipeline/data_pipeline.h"
#include "data/readers/push_back_data_reader.h"
#include "data/readers/section_reader.h"
#include "testing/pipeline_doubles.h"

using testing_support::ChunkedReader;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

namespace {

// Up to 256 bytes the values are all different, so a lost, repeated or reordered byte shows up in
// a comparison.
std::string Numbered(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(i);
    return bytes;
}

std::string ReadExactlyText(DataReader& reader, std::size_t count) {
    std::string bytes(count, '\0');
    reader.ReadExactly(bytes.data(), bytes.data() + count);
    return bytes;
}

}  // namespace

TEST(EmptyDataReaderTest, FillsOnlyAnEmptySpan) {
    EmptyDataReader& reader = GetEmptyDataReader();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.HasMore());
    char byte;
    // Equal pointers ask for zero bytes, which succeeds even at the end; asking for one byte must
    // throw.
    reader.ReadExactly(&byte, &byte);
    EXPECT_THROW(reader.ReadExactly(&byte, &byte + 1), NoMoreData);
    ByteRange output(&byte, &byte + 1);
    reader.ReadSome(output);
    EXPECT_EQ(output.current, &byte);
}

TEST(ConstDataReaderTest, ShortReadExactlyConsumesNothing) {
    ConstDataReader reader("abc");
    char four[4];
    EXPECT_THROW(reader.ReadExactly(four, four + 4), NoMoreData);
    // All three bytes are still there after the failed request for four.
    EXPECT_EQ(ReadExactlyText(reader, 3), "abc");
    EXPECT_TRUE(reader.AtEnd());
    reader.Rewind();
    EXPECT_EQ(ReadExactlyText(reader, 2), "ab");
}

TEST(ConstDataReaderTest, ReadSomeCopiesWhatFits) {
    ConstDataReader reader("abcdef");
    char out[4];
    ByteRange output(out, out + 4);
    reader.ReadSome(output);
    EXPECT_EQ(output.current, out + 4);
    ByteRange rest(out, out + 4);
    // Only two bytes remain for four places, so the current pointer stops at out + 2 and marks
    // where the valid bytes end.
    reader.ReadSome(rest);
    EXPECT_EQ(std::string(out, rest.current), "ef");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SectionReaderTest, YieldsExactlyItsLengthAndRewindsWithTheUnderlyingReader) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        ChunkedReader underlying(Numbered(100), chunk);
        SectionReader section(underlying, 10);
        RecordingReceiver receiver;
        PumpReaderToReceiver(section, receiver);
        EXPECT_EQ(receiver.bytes, Numbered(10));
        EXPECT_TRUE(section.AtEnd());
        // The source holds 100 bytes, so a position of 10 proves that the section took nothing
        // beyond its own length.
        EXPECT_EQ(underlying.Position(), 10u);

        // Both the source position and the section's remaining count must go back; with the count
        // still at zero the second pump would deliver nothing.
        section.Rewind();
        RecordingReceiver again;
        PumpReaderToReceiver(section, again);
        EXPECT_EQ(again.bytes, Numbered(10));
    }
}

TEST(SectionReaderTest, UnderlyingReaderThatEndsEarlyEndsTheSection) {
    ChunkedReader underlying(Numbered(5), 7);
    SectionReader section(underlying, 10);
    char out[10];
    EXPECT_THROW(section.ReadExactly(out, out + 10), NoMoreData);
    // The section still has five of its ten bytes to go, so the end is reported by the underlying
    // reader.
    EXPECT_TRUE(section.AtEnd());
}

TEST(PushBackDataReaderTest, PushedBackBytesComeBeforeNewOnes) {
    const std::string source = Numbered(50);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        ChunkedReader underlying(source, chunk);
        PushBackDataReader reader(underlying);
        std::string head = ReadExactlyText(reader, 8);
        reader.PushBack(head.data(), head.data() + head.size());
        // The first 8 bytes come from the push-back buffer and the other 12 from the source, which
        // stands at offset 8.
        EXPECT_EQ(ReadExactlyText(reader, 20), source.substr(0, 20));

        // Two separate pushes are read in the order they were made: bytes 2 and 3, then byte 6,
        // then the source from offset 20.
        reader.PushBack(head.data() + 2, head.data() + 4);
        reader.PushBack(head.data() + 6, head.data() + 7);
        RecordingReceiver receiver;
        PumpReaderToReceiver(reader, receiver);
        EXPECT_EQ(receiver.bytes, source.substr(2, 2) + source.substr(6, 1) + source.substr(20));
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(PushBackDataReaderTest, ReadSomeSmallerThanThePushedBackBytesTakesOnlyThose) {
    ChunkedReader underlying("xyz", 3);
    PushBackDataReader reader(underlying);
    const std::string_view pushed = "abcd";
    reader.PushBack(pushed.data(), pushed.data() + pushed.size());
    char out[3];
    ByteRange output(out, out + 3);
    // Three of the four pushed bytes fill the output, so the source is not touched. The next read
    // starts with the leftover "d" and crosses into the source.
    reader.ReadSome(output);
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_EQ(underlying.Position(), 0u);
    EXPECT_EQ(ReadExactlyText(reader, 4), "dxyz");
}

TEST(PushBackDataReaderTest, OverflowStoresNothingAndRewindForgetsPushedBytes) {
    ChunkedReader underlying("source", 7);
    PushBackDataReader reader(underlying);
    // One byte more than the capacity of 1024. The later 1000 + 25 is also one too many, and since
    // a refused push stores nothing, 24 bytes still fit exactly.
    const std::string big(1025, 'b');
    EXPECT_THROW(reader.PushBack(big.data(), big.data() + big.size()), PushBackBufferOverflow);
    reader.PushBack(big.data(), big.data() + 1000);
    EXPECT_THROW(reader.PushBack(big.data(), big.data() + 25), PushBackBufferOverflow);
    reader.PushBack(big.data(), big.data() + 24);
    EXPECT_EQ(ReadExactlyText(reader, 1024), std::string(1024, 'b'));

    const std::string_view pushed = "pp";
    reader.PushBack(pushed.data(), pushed.data() + pushed.size());
    // The two pending bytes are dropped, so the next read starts at the first byte of the source.
    reader.Rewind();
    EXPECT_EQ(ReadExactlyText(reader, 6), "source");
    EXPECT_FALSE(reader.HasMore());
}

TEST(PushBackDataReaderTest, ShortSourceAfterPushedBytesThrowsNoMoreData) {
    ChunkedReader underlying("x", 1);
    PushBackDataReader reader(underlying);
    const std::string_view pushed = "ab";
    reader.PushBack(pushed.data(), pushed.data() + pushed.size());
    char out[4];
    // Two pushed bytes and one source byte cannot fill four places; the exception comes from the
    // source's part of the read.
    EXPECT_THROW(reader.ReadExactly(out, out + 4), NoMoreData);
}
