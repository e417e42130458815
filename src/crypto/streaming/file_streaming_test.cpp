/*
 * Streams generated files into recording receivers and compares the bytes, the byte count, the
 * callbacks and the order of events. In the event strings S is Start, R with a number is a Receive
 * of that many bytes, and F is Finish. Failures are checked by the events that must be absent.
 */
#include "crypto/streaming/file_streaming.h"

#include <gtest/gtest.h>

#include "foundation/files/file_io_error.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/mime_recorders.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::RecordingReceiver;

// The events of a stream of `size` bytes in 4096-byte chunks.
std::string ChunkEvents(std::size_t size) {
    // Size 0 gives "S F" and size 4096 gives "S R4096 F", with no empty chunk at the end.
    std::string events = "S ";
    for (; size >= 4096; size -= 4096) events += "R4096 ";
    if (size > 0) events += "R" + std::to_string(size) + " ";
    return events + "F";
}

class FileStreamingTest : public ::testing::Test {
protected:
    // Writing the same name again is fine here, since each use passes the new file straight to the
    // code under test.
    FileLocation Write(const std::string& name, const std::string& bytes) {
        testing_support::WriteBytes(scratch_.Join(name), bytes);
        return FileLocation(scratch_.Join(name));
    }
    testing_support::ScratchDirectory scratch_;
};

TEST_F(FileStreamingTest, FileArrivesInChunksOf4096) {
    struct Case {
        const char* name;
        std::size_t size;
        std::uint64_t start;
    };
    // The sizes cover no chunk, exactly one, a short last one, and offsets before, at and past the
    // end of the file.
    const Case cases[] = {
        {"empty file", 0, 0},
        {"10,000 bytes", 10000, 0},
        {"exactly one chunk", 4096, 0},
        {"from an offset", 10000, 5000},
        {"offset at the end", 10000, 10000},
        {"offset beyond the end", 100, 500},
        // More than one read block: the chunks run on across the blocks' edges.
        {"three read blocks", (2u << 20) + 5000, 0},
    };
    // Pins the helper to a handwritten string, because the loop below takes its expectations from
    // it.
    EXPECT_EQ(ChunkEvents(10000), "S R4096 R4096 R1808 F");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = testing_support::GeneratedBytes(0, c.size);
        RecordingReceiver receiver;
        int callbacks = 0;
        const std::uint64_t sent =
            SendFileToReceiver(Write("f", bytes), receiver, c.start, [&] { ++callbacks; });
        // The comparison also guards substr, which throws when the position lies past the end, as
        // with offset 500 in 100 bytes.
        const std::string expected = c.start < c.size ? bytes.substr(c.start) : "";
        EXPECT_EQ(receiver.bytes, expected);
        EXPECT_EQ(sent, expected.size());
        // Rounds up to whole chunks: 10,000 bytes give 14,095 / 4096 = 3 callbacks, and 0 bytes
        // give none.
        EXPECT_EQ(callbacks, static_cast<int>((expected.size() + 4095) / 4096));
        EXPECT_EQ(receiver.events, ChunkEvents(expected.size()));
    }
}

TEST_F(FileStreamingTest, RangeSendsOnlyItsBytes) {
    const std::string bytes = testing_support::GeneratedBytes(0, 10000);
    RecordingReceiver receiver;
    // The end offset is exclusive: 4300 - 100 = 4200 bytes, sent as 4096 and 104. Chunks are
    // counted from the start of the range, not from the start of the file.
    EXPECT_EQ(SendFileRangeToReceiver(Write("f", bytes), receiver, 100, 4300), 4200u);
    EXPECT_EQ(receiver.events, "S R4096 R104 F");
    EXPECT_EQ(receiver.bytes, bytes.substr(100, 4200));
}

TEST_F(FileStreamingTest, FailuresPropagateWithoutFinish) {
    RecordingReceiver receiver;
    EXPECT_THROW(SendFileToReceiver(FileLocation(scratch_.Join("missing")), receiver), FileIOError);
    // Opening fails before Start is called, so the receiver sees nothing at all.
    EXPECT_EQ(receiver.events, "");

    // A range reaching beyond the file fails when the end is reached.
    EXPECT_ANY_THROW(SendFileRangeToReceiver(
        Write("short", testing_support::GeneratedBytes(0, 100)), receiver, 0, 8192));
    // The same receiver is used again; Start may have been recorded, but Finish must not follow a
    // failed read.
    EXPECT_EQ(receiver.events.find('F'), std::string::npos);

    // Only Receive is replaced, so Start is still recorded before the exception.
    struct FailingReceiver : RecordingReceiver {
        void Receive(const char*, const char*) override { throw std::runtime_error("full"); }
    } failing;
    EXPECT_THROW(SendFileToReceiver(Write("f", testing_support::GeneratedBytes(0, 10)), failing),
                 std::runtime_error);
    EXPECT_EQ(failing.events, "S ");
}

TEST_F(FileStreamingTest, MessageFromFileHasHeadersAndBody) {
    testing_support::MessageRecorder recorder;
    ReadMessageFromFile(Write("m", "A: 1\r\n\r\nbody\r\n"), recorder);
    // The numbers are file offsets: the header line ends at 4, the blank line's break ends at 8
    // where the body starts, the body's line break covers 12 to 14, and the file ends at 14.
    EXPECT_EQ(recorder.Take(), "<S0>[a@0{T(1)}]4<body@8>S8T(body)B12-14F14<F14>");
}

}  // namespace
