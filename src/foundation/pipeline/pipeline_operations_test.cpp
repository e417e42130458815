/*
 * Checks the stream helpers by the calls they make and the bytes that arrive. A recording receiver
 * notes S for Start, R with a length for each Receive and F for Finish, so the expected strings
 * fix the order and the size of every delivery. The reader side is a double that hands out its
 * content in pieces of a chosen size.
 */
#include "foundation/pipeline/pipeline_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/pipeline_doubles.h"

using testing_support::ChunkedReader;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

TEST(PipelineOperationsTest, ReceiveAllRangesDeliversOneStreamInOrder) {
    RecordingReceiver receiver;
    ReceiveAllRanges(receiver, {"ab", "", "cde"});
    // The empty middle span is still delivered, as R0, and not skipped.
    EXPECT_EQ(receiver.events, "S R2 R0 R3 F");
    EXPECT_EQ(receiver.bytes, "abcde");
}

TEST(PipelineOperationsTest, RunDataFilterLeavesOutputAloneForEmptyInput) {
    char out[4] = {};
    ByteRange output(out, out + 4);
    RunDataFilter(GetPassThroughFilter(), out, out, output);
    EXPECT_EQ(output.current, out);

    const std::string input = "abcdef";
    RunDataFilter(GetPassThroughFilter(), input.data(), input.data() + input.size(), output);
    // The single Filter call copies four of the six bytes; "ef" has no room and is not delivered
    // anywhere.
    EXPECT_EQ(output.current, out + 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
}

TEST(PipelineOperationsTest, PassThroughFilterKeepsEveryByte) {
    std::string input(5000, '\0');
    // Steps of 7 modulo 256 reach every byte value, zero included, within the first 256 positions.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7);
    for (const std::string& bytes : {input, std::string()}) {
        RecordingReceiver receiver;
        FilterAllData(receiver, bytes.data(), bytes.data() + bytes.size(), GetPassThroughFilter());
        EXPECT_EQ(receiver.bytes, bytes);
    }
}

TEST(PipelineOperationsTest, PumpOfEmptyReaderIsStartAndFinishOnly) {
    ChunkedReader reader("", 1);
    RecordingReceiver receiver;
    PumpReaderToReceiver(reader, receiver);
    EXPECT_EQ(receiver.events, "S F");
}

TEST(PipelineOperationsTest, PumpCopiesWhatTheReaderStillHoldsInEveryChunkSize) {
    std::string content;
    for (int i = 0; i < 10000; ++i) content += static_cast<char>('a' + i % 26);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        ChunkedReader reader(content, chunk);
        char skipped[3];
        // Moves the reader to the fourth byte. The pump does not rewind, so it must deliver
        // content from index 3 on.
        reader.ReadExactly(skipped, skipped + 3);
        RecordingReceiver receiver;
        PumpReaderToReceiver(reader, receiver);
        EXPECT_EQ(receiver.bytes, content.substr(3));
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(receiver.events.substr(0, 2), "S ");
        EXPECT_EQ(receiver.events.back(), 'F');
    }
}

TEST(PipelineOperationsTest, PumpHandsOnAtMostOneBlockPerReceive) {
    ChunkedReader reader("abcdefgh", testing_support::kWholeInput);
    RecordingReceiver receiver;
    PumpReaderToReceiver(reader, receiver, 3);
    // Eight bytes through a block of three arrive as 3, 3 and 2.
    EXPECT_EQ(receiver.events, "S R3 R3 R2 F");
}

TEST(PipelineOperationsTest, IgnoreDataReceiverIsOneProcessWideObject) {
    EXPECT_EQ(&GetIgnoreDataReceiver(), &GetIgnoreDataReceiver());
    EXPECT_EQ(&GetPassThroughFilter(), &GetPassThroughFilter());
    ReceiveAllData(GetIgnoreDataReceiver(), "anything");
}
