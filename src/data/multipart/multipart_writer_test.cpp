/*
 * Checks the exact form of a written multipart body and the writer's refusal of parts that would
 * break it. Write drives the whole call order: SetOutput and Start, then StartPart, the lines and
 * EndPart for each part, then Finish. Its result is compared directly or split again with the real
 * splitter.
 */
#include "data/multipart/multipart_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/mime/line_maker.h"
#include "data/multipart/multipart_splitter.h"
#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineBytes;

namespace {

int FixedSource(unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = 37;  // selects 'B'
    return 1;
}

// Writes each part as its lines (separated by "\n" in the strings given).
std::string Write(MultipartWriter& writer, const std::vector<std::string>& parts) {
    LineBytes output;
    // Each call connects its own output and restarts the writer, so one writer can serve again
    // after a throw.
    writer.SetOutput(output);
    writer.Start(0);
    for (const std::string& part : parts) {
        LineReceiver& lines = writer.StartPart(0);
        lines.Start(0);
        std::size_t at = 0;
        // Each "\n" ends a line, so "a\nb" becomes text a, a break, text b. A part ending in "\n"
        // leaves an empty last text, and an empty part sends just that.
        for (std::size_t next; (next = part.find('\n', at)) != std::string::npos; at = next + 1) {
            lines.ReceiveText(std::string_view(part).substr(at, next - at));
            lines.ReceiveLineBreak(0, 0);
        }
        lines.ReceiveText(std::string_view(part).substr(at));
        lines.Finish(0);
        writer.EndPart(0);
    }
    writer.Finish(0);
    return output.bytes;
}

// Collects each part's bytes, breaks as CR LF.
class PartCollector : public LineBytes {
public:
    void Start(StreamOffset offset) override { LineBytes::Start(offset); }
    // Adds one entry per part; bytes has to be empty again at each Start, or an entry would also
    // hold the parts before it.
    void Finish(StreamOffset) override { parts.push_back(bytes); }
    std::vector<std::string> parts;
};

}  // namespace

TEST(MultipartWriterTest, WritesBoundaryLinesAroundParts) {
    MultipartWriter writer(FixedSource);
    ASSERT_EQ(writer.GetBoundary(), std::string(32, 'B'));
    const std::string dashes = "--" + std::string(32, 'B');
    // The break before a boundary line belongs to the boundary, so b is followed by one CR LF and
    // not two.
    EXPECT_EQ(Write(writer, {"a\nb"}), "\r\n" + dashes + "\r\na\r\nb\r\n" + dashes + "--\r\n");
}

TEST(MultipartWriterTest, WrittenPartsSplitBackIntoTheSameParts) {
    const std::vector<std::string> parts = {"first line\nsecond", "", "\n\nafter blanks\n",
                                            "--almost a boundary"};
    MultipartWriter writer;
    const std::string body = Write(writer, parts);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        PartCollector collector;
        MultipartSplitter splitter(collector, writer.GetBoundary());
        LineMaker lines(splitter);
        FeedInChunks(lines, body, chunk);
        std::vector<std::string> expected;
        for (std::string part : parts) {
            // Stepping by 2 passes the CR LF just inserted; a step of 1 would find its LF again
            // and never end.
            for (std::size_t at = 0; (at = part.find('\n', at)) != std::string::npos; at += 2) {
                part.replace(at, 1, "\r\n");
            }
            expected.push_back(part);
        }
        EXPECT_EQ(collector.parts, expected);
    }
}

TEST(MultipartWriterTest, PartHoldingTheBoundaryGetsANewBoundary) {
    MultipartWriter writer;
    // A line that starts with the boundary is refused with each of these endings: nothing, two
    // closing dashes, or other text.
    for (const char* tail : {"", "--", " tail"}) {
        const std::string before(writer.GetBoundary());
        const std::string part = "x\n--" + before + tail + "\ny";
        SCOPED_TRACE(part);
        EXPECT_THROW(Write(writer, {part}), PartContainsPartBoundary);
        EXPECT_NE(writer.GetBoundary(), before);
        // The same part no longer holds the new boundary, so writing it again succeeds.
        EXPECT_NO_THROW(Write(writer, {part}));
    }
}

// No break follows the boundary here, so the check also has to cover a line that ends with the
// part.
TEST(MultipartWriterTest, ABoundaryAsTheLastLineWithoutBreakIsRefusedToo) {
    MultipartWriter writer;
    const std::string boundary(writer.GetBoundary());
    EXPECT_THROW(Write(writer, {"x\n--" + boundary}), PartContainsPartBoundary);
}

TEST(MultipartWriterTest, TextWithALineBreakIsRefused) {
    MultipartWriter writer;
    LineBytes output;
    writer.SetOutput(output);
    writer.Start(0);
    LineReceiver& lines = writer.StartPart(0);
    lines.Start(0);
    EXPECT_THROW(lines.ReceiveText("a\rb"), LineContainsLineBreak);
    EXPECT_THROW(lines.ReceiveText("a\nb"), LineContainsLineBreak);
}
