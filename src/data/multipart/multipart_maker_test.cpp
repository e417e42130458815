/*
 * Runs the same bodies through three receiver chains, ending in the boundary maker, the multipart
 * maker and the splitter, and compares each event log with an exact string. The bodies are fed in
 * several chunk sizes, since the result must not depend on where the input is cut. Further tests
 * cover boundaries longer than the stored pattern, reuse of a splitter, and long bodies whose runs
 * of lines must split like single lines. In the logs S, B and F carry stream offsets, while T
 * holds text.
 */
#include "data/multipart/multipart_maker.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "data/multipart/multipart_splitter.h"
#include "testing/mime_recorders.h"

using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::kWholeInput;
using testing_support::LineRecorder;

namespace {

// Writes boundary lines between bars, with offsets from the break before the line to the end of
// the break after it, so '|PART3-10|' covers seven bytes.
class BoundaryRecorder : public MultipartBoundaryReceiver {
public:
    void Start(StreamOffset offset) override { log_.Event("S" + std::to_string(offset)); }
    void ReceiveText(const char* begin, const char* end) override {
        log_.Text(std::string_view(begin, end - begin));
    }
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
        log_.Event("B" + std::to_string(begin) + "-" + std::to_string(end));
    }
    void ReceivePartBoundary(StreamOffset begin, StreamOffset end) override {
        log_.Event("|PART" + std::to_string(begin) + "-" + std::to_string(end) + "|");
    }
    void ReceiveFinalBoundary(StreamOffset begin, StreamOffset end) override {
        log_.Event("|FINAL" + std::to_string(begin) + "-" + std::to_string(end) + "|");
    }
    void Finish(StreamOffset offset) override { log_.Event("F" + std::to_string(offset)); }
    std::string Take() { return log_.Take(); }

private:
    EventLog log_;
};

// Both members write into one log, which shows the order of part events and line events:
// '<P10>S10' means that StartPart came before the line receiver's Start.
class PartRecorder : public MultipartReceiver {
public:
    void Start(StreamOffset offset) override { log_.Event("<S" + std::to_string(offset) + ">"); }
    LineReceiver& StartPart(StreamOffset offset) override {
        log_.Event("<P" + std::to_string(offset) + ">");
        return lines_;
    }
    void EndPart(StreamOffset offset) override { log_.Event("<E" + std::to_string(offset) + ">"); }
    void Finish(StreamOffset offset) override { log_.Event("<F" + std::to_string(offset) + ">"); }
    std::string Take() { return log_.Take(); }

private:
    EventLog log_;
    LineRecorder lines_{log_};
};

std::string Marks(std::string_view body, std::string_view boundary, std::size_t chunk) {
    BoundaryRecorder recorder;
    MultipartBoundaryMaker marker(boundary, recorder);
    LineMaker lines(marker);
    FeedInChunks(lines, body, chunk);
    return recorder.Take();
}

// Lines enter through the receiver that Connect returns, not through the maker, which gets them
// already marked.
std::string Parts(std::string_view body, std::string_view boundary, std::size_t chunk) {
    PartRecorder recorder;
    MultipartMaker maker;
    LineMaker lines(maker.Connect(boundary, recorder));
    FeedInChunks(lines, body, chunk);
    return recorder.Take();
}

// Part starts and ends show only as the S and F of the one recorder, which all parts share.
std::string Split(std::string_view body, std::string_view boundary, std::size_t chunk) {
    LineRecorder recorder;
    MultipartSplitter splitter(recorder, boundary);
    LineMaker lines(splitter);
    FeedInChunks(lines, body, chunk);
    return recorder.Take();
}

struct Case {
    std::string name;
    std::string body;
    std::string marks;  // boundary maker
    std::string parts;  // multipart maker
    std::string split;  // splitter
};

// The break at 3, '--b' at 5 and its break at 8 form the first boundary, 3 to 10; 'x' is the byte
// at 10, and the next boundary starts at 11 with the break after it.
const std::string kTwoParts = "pre\r\n--b\r\nx\r\n--b\r\ny\r\n--b--\r\npost";

// In the case with empty lines, 'x' at 7 is followed by breaks at 8 and 10; the first is content,
// B8-10, and the second belongs to the final boundary, which therefore runs from 10 to 17.
const Case kCases[] = {
    {"two parts with preamble and epilogue", kTwoParts,
     "S0T(pre)|PART3-10|T(x)|PART11-18|T(y)|FINAL19-28|T(post)F32",
     "<S0><P10>S10T(x)F11<E11><P18>S18T(y)F19<E19><F32>", "S10T(x)F11S18T(y)F19"},
    {"bytes after the boundary are ignored", "--b  \n1\n--bx\n2\n--b--x\nz",
     "S0|PART0-6|T(1)|PART7-13|T(2)|FINAL14-22|T(z)F23",
     "<S0><P6>S6T(1)F7<E7><P13>S13T(2)F14<E14><F23>", "S6T(1)F7S13T(2)F14"},
    {"case matters and one dash is content", "--b\n--B\n-b\n--\n--b--\n",
     "S0|PART0-4|T(--B)B7-8T(-b)B10-11T(--)|FINAL13-20|F20",
     "<S0><P4>S4T(--B)B7-8T(-b)B10-11T(--)F13<E13><F20>", "S4T(--B)B7-8T(-b)B10-11T(--)F13"},
    {"no boundary line: no parts", "a\r\n--c\r\n", "S0T(a)B1-3T(--c)B6-8F8", "<S0><F8>", ""},
    {"ending in a boundary without a break starts an empty part", "--b\nx\n--b",
     "S0|PART0-4|T(x)|PART5-9|F9", "<S0><P4>S4T(x)F5<E5><P9>S9F9<E9><F9>", "S4T(x)F5S9F9"},
    {"a part keeps its empty lines but not the break before the boundary",
     "--b\r\n\r\nx\r\n\r\n--b--", "S0|PART0-5|B5-7T(x)B8-10|FINAL10-17|F17",
     "<S0><P5>S5B5-7T(x)B8-10F10<E10><F17>", "S5B5-7T(x)B8-10F10"},
    {"an empty part between two boundaries", "--b\r\n--b\r\nx\r\n--b--",
     "S0|PART0-5||PART5-10|T(x)|FINAL11-18|F18", "<S0><P5>S5F5<E5><P10>S10T(x)F11<E11><F18>",
     "S5F5S10T(x)F11"},
    {"a part without a final boundary ends at the end", "--b\nx\n", "S0|PART0-4|T(x)B5-6F6",
     "<S0><P4>S4T(x)B5-6F6<E6><F6>", "S4T(x)B5-6F6"},
    {"the epilogue passes unclassified", "--b--\n--b\n", "S0|FINAL0-6|T(--b)B9-10F10", "<S0><F10>",
     ""},
};

}  // namespace

TEST(MultipartMakerTest, MarksAndSplitsBodies) {
    for (const Case& c : kCases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.name + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(Marks(c.body, "b", chunk), c.marks);
            EXPECT_EQ(Parts(c.body, "b", chunk), c.parts);
            EXPECT_EQ(Split(c.body, "b", chunk), c.split);
        }
    }
}

TEST(MultipartMakerTest, BoundaryIsKeptInEightyBytes) {
    // The pattern '--boundary--' is cut to 80 bytes: 76 bytes of a boundary count.
    const std::string boundary76(76, 'q');
    // The first line has 2 + 76 + 7 bytes and a break, so the part starts at offset 86.
    const std::string body = "--" + boundary76 + "IGNORED\nx\n--" + boundary76 + "--\n";
    EXPECT_EQ(Split(body, boundary76 + "IGNORED", 7), "S" + std::to_string(86) + "T(x)F87");
    // A line with the first 76 bytes and more is a part boundary, not a final one.
    const std::string boundary78(78, 'r');
    // After 76 matching bytes come 'rr' and not '--', so this is a part boundary: 80 bytes and its
    // break.
    EXPECT_EQ(Marks("--" + boundary78 + "\nx", boundary78, 4096), "S0|PART0-81|T(x)F82");
    // Here '--' follows the 76th boundary byte, which completes the cut pattern and makes the line
    // final.
    EXPECT_EQ(Marks("--" + boundary78.substr(0, 76) + "--\nx", boundary78, 4096),
              "S0|FINAL0-81|T(x)F82");
}

TEST(MultipartMakerTest, SplitterIsReusable) {
    LineRecorder recorder;
    MultipartSplitter splitter(recorder, "b");
    LineMaker lines(splitter);
    FeedInChunks(lines, kTwoParts, 7);
    // Empties the log, so the last check sees only what arrives after Init.
    recorder.Take();
    LineRecorder other;
    // The line maker stays connected to the splitter; Init replaces the part receiver and the
    // boundary behind it.
    splitter.Init(other, "c");
    FeedInChunks(lines, "--c\nz\n--c--", 7);
    EXPECT_EQ(other.Take(), "S4T(z)F5");
    EXPECT_EQ(recorder.Take(), "");
}

namespace {

// Passes each line on by itself, as a receiver that does not take runs of lines would.
class SingleLines : public LineReceiver {
public:
    explicit SingleLines(LineReceiver& next) : next_(next) {}
    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override { next_.Start(offset); }
    void ReceiveText(const char* begin, const char* end) override { next_.ReceiveText(begin, end); }
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
        next_.ReceiveLineBreak(begin, end);
    }
    void Finish(StreamOffset offset) override { next_.Finish(offset); }

private:
    LineReceiver& next_;
};

}  // namespace

TEST(MultipartMakerTest, RunsOfLinesSplitAsSingleLines) {
    // Long bodies reach the splitter in runs of hundreds of lines, which it passes on whole
    // between lines that begin with '-'; the parts must be those of the lines one by one.
    const char* lines[] = {"text", "", "-x", "--b", "--bb", "--", "x--b", "--b  "};
    const char* breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string body;
    for (std::size_t i = 0; i < 900; ++i) {
        // Since 7 and 8 share no factor, steps of 7 reach all eight lines, and i / 5 shifts their
        // order along the way; i = 5 picks 36 % 8 = 4, '--bb', with a bare LF as its break.
        body += lines[(i * 7 + i / 5) % std::size(lines)];
        body += breaks[(i / 3) % std::size(breaks)];
    }
    body += "--b--\r\nafter";
    LineRecorder expected;
    MultipartSplitter reference(expected, "b");
    SingleLines single(reference);
    LineMaker singleLines(single);
    // The expected parts come from the same splitter class fed line by line, so the test compares
    // two paths and not a written-out result.
    FeedInChunks(singleLines, body, kWholeInput);
    const std::string parts = expected.Take();
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        EXPECT_EQ(Split(body, "b", chunk), parts);
    }
}
