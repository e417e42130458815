/*
 * Runs action scripts through the chain of line maker, substitution maker, relevance processor and
 * recorder, and compares the text that comes out with what the case table expects. The relevance
 * inside braces takes a side path through a comment stripper before it joins the output, so a
 * script returns unchanged except for its stripped comments and the way its line breaks are
 * recorded. The table feeds two tests that cut each script in different ways, to show that chunk
 * borders do not matter. The last test watches the substitution maker alone, where a doubled brace
 * is still reduced to one.
 */
#include "language/relevance/action_relevance_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/mime/line_maker.h"
#include "language/relevance/action_substitution_maker.h"
#include "language/relevance/relevance_comment_stripper.h"
#include "testing/chunked_feed.h"

namespace {

// Records each relevance text the chain is given as "[text]" before stripping it.
class CommentStrippingChain : public RelevanceProcessingChain, private DataReceiver {
public:
    // One stage makes up the whole chain, so this object is the entry that gets returned and the
    // stripper inside it feeds downstream.
    DataReceiver& Connect(DataReceiver& downstream) override {
        stripper_.SetDownstream(downstream);
        return *this;
    }
    std::string seen;

private:
    void Start() override {
        seen += "[";
        stripper_.Start();
    }
    void Receive(const char* begin, const char* end) override {
        seen.append(begin, end);
        stripper_.Receive(begin, end);
    }
    void Finish() override {
        // Added before the stripper finishes, because that call throws when the text ends inside a
        // comment.
        seen += "]";
        stripper_.Finish();
    }

    RelevanceCommentStripper stripper_;
};

// The action text as written: line breaks as "\n", and the stream's Start and Finish.
class ActionTextRecorder : public LineReceiver {
public:
    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override { events += "S"; }
    void ReceiveText(const char* begin, const char* end) override { text.append(begin, end); }
    void ReceiveLineBreak(StreamOffset, StreamOffset) override { text += "\n"; }
    void Finish(StreamOffset) override { events += "F"; }
    std::string text;
    std::string events;
};

// The chain as the action writer builds it: bytes, lines, substitutions, output.
struct ActionChain {
    ActionChain() {
        lines.Connect(substitutions);
        substitutions.SetDownstream(processor);
        processor.ConnectRelevanceProcessor(relevance, output);
    }
    // Members are destroyed in reverse order, so each stage is declared after the ones it points
    // to and goes before them.
    ActionTextRecorder output;
    CommentStrippingChain relevance;
    ActionRelevanceProcessor processor;
    ActionSubstitutionMaker substitutions;
    LineMaker lines;
};

enum class ActionOutcome { Written, Unterminated };

struct ActionCase {
    const char* name;
    std::string_view action;
    ActionOutcome outcome;
    std::string_view written;  // for ActionOutcome::Written
    // One bracket pair per substitution, with comments still in; like written, it is not compared
    // for an unterminated row.
    std::string_view relevance;
};

const ActionCase kActionCases[] = {
    {"no braces", "run it", ActionOutcome::Written, "run it", ""},
    {"doubled braces are literal", "run {{literal}}", ActionOutcome::Written, "run {{literal}}",
     ""},
    {"comment stripped inside a substitution", "x {name /* c */ of it}", ActionOutcome::Written,
     "x {name   of it}", "[name /* c */ of it]"},
    {"comment outside a substitution kept", "/* a */ {b}", ActionOutcome::Written, "/* a */ {b}",
     "[b]"},
    {"escaped closing brace inside", "{a}}b}", ActionOutcome::Written, "{a}}b}", "[a}}b]"},
    {"two substitutions", "{a}{b}", ActionOutcome::Written, "{a}{b}", "[a][b]"},
    {"empty substitution", "x {} y", ActionOutcome::Written, "x {} y", "[]"},
    {"open at a line break", "x {abc\nnext", ActionOutcome::Written, "x {abc\nnext", "[abc]"},
    {"closing brace after a line break is text", "{a\n}", ActionOutcome::Written, "{a\n}", "[a]"},
    {"open at the end", "x {abc", ActionOutcome::Written, "x {abc", "[abc]"},
    {"brace as the last byte", "x {", ActionOutcome::Written, "x {", "[]"},
    {"substitutions on two lines", "a {b /**/}\r\nc {{ {d}", ActionOutcome::Written,
     "a {b  }\nc {{ {d}", "[b /**/][d]"},
    {"closing brace inside a comment", "x {a /* } */ b}", ActionOutcome::Unterminated, "", ""},
    {"comment open at a line break", "x {a /* b\ny", ActionOutcome::Unterminated, "", ""},
};

void ExpectWritten(const ActionCase& row, const std::vector<std::string_view>& pieces) {
    ActionChain chain;
    bool unterminated = false;
    // The try spans the whole feed and not just Finish, since a substitution can end at a brace or
    // a line break in mid-stream and its open comment come to light there.
    try {
        chain.lines.Start();
        for (std::string_view piece : pieces) chain.lines.Receive(piece);
        chain.lines.Finish();
    } catch (const UnterminatedRelevanceComment&) {
        unterminated = true;
    }
    if (row.outcome == ActionOutcome::Unterminated) {
        EXPECT_TRUE(unterminated);
        return;
    }
    // A failed ASSERT leaves only this function, so the calling loops go on to the next split.
    ASSERT_FALSE(unterminated);
    EXPECT_EQ(chain.output.text, row.written);
    EXPECT_EQ(chain.output.events, "SF");
    EXPECT_EQ(chain.relevance.seen, row.relevance);
}

TEST(ActionRelevanceProcessorTest, WritesActionsBackWithStrippedRelevanceInEveryChunkSize) {
    for (const ActionCase& row : kActionCases) {
        for (std::size_t size : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunks of " + std::to_string(size));
            std::vector<std::string_view> pieces;
            // The last piece may be shorter, as substr clips at the end: "run it" in chunks of 4
            // gives "run " and "it".
            for (std::size_t at = 0; at < row.action.size(); at += size)
                pieces.push_back(row.action.substr(at, size));
            ExpectWritten(row, pieces);
        }
    }
}

TEST(ActionRelevanceProcessorTest, WritesActionsBackTheSameForEverySplitIntoTwoChunks) {
    for (const ActionCase& row : kActionCases) {
        // Both ends are included, so the cuts at 0 and at size() put an empty chunk before or
        // after the whole script.
        for (std::size_t cut = 0; cut <= row.action.size(); ++cut) {
            SCOPED_TRACE(std::string(row.name) + ", cut at " + std::to_string(cut));
            ExpectWritten(row, {row.action.substr(0, cut), row.action.substr(cut)});
        }
    }
}

TEST(ActionRelevanceProcessorTest, StartResetsTheChainAfterAnOpenSubstitution) {
    ActionChain chain;
    testing_support::FeedInChunks(chain.lines, "x {open", 3);
    // Only the text is cleared; the events run on, hence "SFSF" for two streams. The first stream
    // leaves the maker awaiting '}', which Finish does not change, so Start must set it back for
    // "{{" to count as an escape.
    chain.output.text.clear();
    testing_support::FeedInChunks(chain.lines, "y {{z", 1);
    EXPECT_EQ(chain.output.text, "y {{z");
    EXPECT_EQ(chain.output.events, "SFSF");
}

// The substitution events that the maker alone reports, before any escape is restored.
class SubstitutionRecorder : public ActionSubstitutionReceiver {
public:
    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override { log += "S"; }
    void ReceiveText(const char* begin, const char* end) override { log.append(begin, end); }
    void ReceiveLineBreak(StreamOffset, StreamOffset) override { log += "|"; }
    void Finish(StreamOffset) override { log += "F"; }
    void StartSubstitution() override { log += "<"; }
    void EndSubstitution() override { log += ">"; }
    std::string log;
};

TEST(ActionSubstitutionMakerTest, ReportsSubstitutionsAndUndoesDoubledBraces) {
    struct Case {
        std::string_view text;
        std::string_view events;
    };
    // Only the awaited brace has a meaning. In "}}{{" the maker awaits '{', so "}}" passes
    // untouched while "{{" shrinks to one. After the break in "{x\ny}" it awaits '{' again, so the
    // last '}' is text and no ">" is logged.
    const Case cases[] = {
        {"a {{b}} c", "Sa {b}} cF"}, {"{a}}b}", "S<a}b>F"}, {"{x\ny}", "S<x|y}F"},
        {"}}{{", "S}}{F"},           {"{", "S<F"},          {"{{", "S{F"},
    };
    for (const Case& row : cases) {
        for (std::size_t size : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.text) + ", chunks of " + std::to_string(size));
            SubstitutionRecorder recorder;
            ActionSubstitutionMaker maker;
            maker.SetDownstream(recorder);
            LineMaker lines(maker);
            testing_support::FeedInChunks(lines, row.text, size);
            EXPECT_EQ(recorder.log, row.events);
        }
    }
}

}  // namespace
