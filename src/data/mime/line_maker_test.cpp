/*
 * Checks the cutting of bytes into text and breaks through the strings that a LineRecorder writes:
 * S and F with the start and end offsets, T with text, B with a break's range. The table runs each
 * input at several chunk sizes against one expected string, so the cutting must not show. The
 * other tests call Start and Receive by hand to place a cut or a restart inside a break.
 */
#include "data/mime/line_maker.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineRecorder;

namespace {

std::string LinesOf(std::string_view bytes, std::size_t chunk) {
    LineRecorder recorder;
    LineMaker maker(recorder);
    FeedInChunks(maker, bytes, chunk);
    return recorder.Take();
}

}  // namespace

TEST(LineMakerTest, CutsBytesIntoTextAndBreaks) {
    struct Case {
        std::string bytes;
        std::string lines;
    };
    // Pairs are taken from the left: in "\n\r\n" the first two bytes are break 0-2 and the last LF
    // is 2-3.
    const Case cases[] = {
        {"", "S0F0"},
        {"abc", "S0T(abc)F3"},
        {"a\r\nb", "S0T(a)B1-3T(b)F4"},
        {"a\n\rb", "S0T(a)B1-3T(b)F4"},
        {"a\r\rb", "S0T(a)B1-2B2-3T(b)F4"},
        {"a\n\nb", "S0T(a)B1-2B2-3T(b)F4"},
        {"a\r\n\r\nb", "S0T(a)B1-3B3-5T(b)F6"},
        {"a\r", "S0T(a)B1-2F2"},
        {"\n", "S0B0-1F1"},
        {"\r\n\n\r", "S0B0-2B2-4F4"},
        {"\n\r\n", "S0B0-2B2-3F3"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " in chunks of " +
                         std::to_string(chunk));
            EXPECT_EQ(LinesOf(c.bytes, chunk), c.lines);
        }
    }
}

TEST(LineMakerTest, BreakSplitAcrossReceiveCallsIsOneBreak) {
    LineRecorder recorder;
    LineMaker maker(recorder);
    maker.Start();
    maker.Receive("ab\r");
    // An empty piece must leave the held CR waiting for its LF.
    maker.Receive("");
    maker.Receive("\ncd\n");
    maker.Receive("\rx");
    maker.Finish();
    EXPECT_EQ(recorder.Take(), "S0T(ab)B2-4T(cd)B6-8T(x)F9");
}

TEST(LineMakerTest, StartResetsOffsetsAndPendingBreak) {
    LineRecorder recorder;
    LineMaker maker(recorder);
    maker.Start();
    maker.Receive("abc\r");
    maker.Start();
    // The CR held before the restart is forgotten, so this LF is a break of its own, 0-1.
    maker.Receive("\nx");
    maker.Finish();
    EXPECT_EQ(recorder.Take(), "S0T(abc)S0B0-1T(x)F2");
}

TEST(LineMakerTest, DefaultMakerDropsLines) {
    LineMaker maker;
    FeedInChunks(maker, "a\r\nb", 1);
}
