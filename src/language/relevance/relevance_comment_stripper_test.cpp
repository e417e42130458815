/*
 * Feeds the comment stripper from a table of inputs and checks which bytes arrive downstream and
 * how the stream ended. The same rows run under every split into two chunks and under a shared
 * list of chunk sizes, because a comment marker is two bytes long and can be cut in the middle.
 * Separate tests cover empty chunks, reuse of a stripper after a failed stream, and the functions
 * that take a whole text.
 */
#include "language/relevance/relevance_comment_stripper.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/chunked_feed.h"
#include "testing/pipeline_doubles.h"

namespace {

enum class StripOutcome { Stripped, Unterminated };

struct StripCase {
    const char* name;
    std::string_view input;
    StripOutcome outcome;
    std::string_view stripped;  // for StripOutcome::Stripped
};

const StripCase kStripCases[] = {
    {"comment becomes one space", "a /* c */ b", StripOutcome::Stripped, "a   b"},
    {"empty comment", "a/**/b", StripOutcome::Stripped, "a b"},
    {"quote inside a comment", "a/* \" */b", StripOutcome::Stripped, "a b"},
    {"comment inside a string", "x \"/* not a comment */\" y", StripOutcome::Stripped,
     "x \"/* not a comment */\" y"},
    {"lone slash", "a / b", StripOutcome::Stripped, "a / b"},
    {"double slash is text", "a // b", StripOutcome::Stripped, "a // b"},
    {"trailing slash", "a/", StripOutcome::Stripped, "a/"},
    {"slash star slash does not close", "/*/ x */y", StripOutcome::Stripped, " y"},
    {"stars before the close", "a/* ** **/b", StripOutcome::Stripped, "a b"},
    {"comments do not nest", "/* /* */ */", StripOutcome::Stripped, "  */"},
    {"two comments", "/*1*/x/*2*/", StripOutcome::Stripped, " x "},
    {"unclosed string runs to the end", "\"a /* b", StripOutcome::Stripped, "\"a /* b"},
    {"comment after a closed string", "\"s\"/*c*/", StripOutcome::Stripped, "\"s\" "},
    {"slash before a string", "/\"/*\"", StripOutcome::Stripped, "/\"/*\""},
    {"empty text", "", StripOutcome::Stripped, ""},
    {"open comment", "a /* b", StripOutcome::Unterminated, ""},
    {"close without slash", "a /* b *", StripOutcome::Unterminated, ""},
    {"comment opener only", "/*", StripOutcome::Unterminated, ""},
    {"opener shares its star", "/*/", StripOutcome::Unterminated, ""},
};

// The bytes forwarded and, when the stream was cut short, whether Finish reached the
// downstream.
struct Result {
    std::string bytes;
    bool finished = false;
    bool unterminated = false;
};

Result StripInPieces(const std::vector<std::string_view>& pieces) {
    testing_support::RecordingReceiver recorder;
    RelevanceCommentStripper stripper;
    stripper.SetDownstream(recorder);
    Result result;
    stripper.Start();
    // Receive stands outside the try because the stripper reports an open comment only in Finish;
    // the same exception from here would fail the test.
    for (std::string_view piece : pieces) stripper.Receive(piece);
    try {
        stripper.Finish();
    } catch (const UnterminatedRelevanceComment&) {
        result.unterminated = true;
    }
    result.bytes = recorder.bytes;
    result.finished = recorder.events.ends_with("F");
    return result;
}

void ExpectResult(const StripCase& row, const Result& result) {
    if (row.outcome == StripOutcome::Unterminated) {
        // The bytes are not compared, since text ahead of the open comment has already gone
        // downstream when Finish throws.
        EXPECT_TRUE(result.unterminated);
        EXPECT_FALSE(result.finished);
    } else {
        EXPECT_FALSE(result.unterminated);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.bytes, row.stripped);
    }
}

TEST(RelevanceCommentStripperTest, StripsTheSameForEverySplitIntoTwoChunks) {
    for (const StripCase& row : kStripCases) {
        // The cut at size() is included, so each row also runs with an empty chunk at either end,
        // and the empty input runs once as two empty chunks.
        for (std::size_t cut = 0; cut <= row.input.size(); ++cut) {
            SCOPED_TRACE(std::string(row.name) + ", cut at " + std::to_string(cut));
            ExpectResult(row, StripInPieces({row.input.substr(0, cut), row.input.substr(cut)}));
        }
    }
}

TEST(RelevanceCommentStripperTest, StripsTheSameInEveryChunkSize) {
    for (const StripCase& row : kStripCases) {
        for (std::size_t size : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunks of " + std::to_string(size));
            std::vector<std::string_view> pieces;
            // An empty input yields no pieces, so there Start is followed directly by Finish.
            for (std::size_t at = 0; at < row.input.size(); at += size)
                pieces.push_back(row.input.substr(at, size));
            ExpectResult(row, StripInPieces(pieces));
        }
    }
}

TEST(RelevanceCommentStripperTest, EmptyChunksBetweenHeldBytesChangeNothing) {
    // The '/' and the second '*' each end a chunk, and the empty chunk after them must not decide
    // what they are. The text "a ", the replacement and " b" give three spaces.
    EXPECT_EQ(StripInPieces({"a /", "", "* c *", "", "/ b"}).bytes, "a   b");
    // No byte ever follows the '/', so it is Finish that has to send it.
    EXPECT_EQ(StripInPieces({"a", "/", ""}).bytes, "a/");
}

TEST(RelevanceCommentStripperTest, StartResetsAStripperLeftInsideAComment) {
    testing_support::RecordingReceiver recorder;
    RelevanceCommentStripper stripper;
    stripper.SetDownstream(recorder);
    stripper.Start();
    stripper.Receive(std::string_view("x /* open"));
    EXPECT_THROW(stripper.Finish(), UnterminatedRelevanceComment);
    // The text before the comment was forwarded during Receive, and the failure does not take it
    // back.
    EXPECT_EQ(recorder.bytes, "x ");
    recorder.bytes.clear();
    // One-byte chunks make the opening '/' and the closing '*' wait for the next call. If the old
    // comment state survived Start, the 'a' would be swallowed and the result would be " b".
    testing_support::FeedInChunks(stripper, "a/**/b", 1);
    EXPECT_EQ(recorder.bytes, "a b");
}

TEST(RelevanceCommentStripperTest, WholeTextFunctionsStripOrRefuse) {
    EXPECT_EQ(StripRelevanceComments("name /* of */ it").view(), "name   it");
    EXPECT_EQ(StripRelevanceComments("").view(), "");
    const std::string_view open = "a /* b";
    EXPECT_THROW(
        static_cast<void>(StripRelevanceCommentsToString(open.data(), open.data() + open.size())),
        UnterminatedRelevanceComment);
}

}  // namespace
