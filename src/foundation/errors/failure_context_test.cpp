/*
 * Checks how a failure in flight is retold with its context, and how class names turn into words.
 * ContextMessage throws a failure, passes it through RethrowWithContext inside the handler, as
 * that call requires, and returns the text of the FailureInContext that comes out. The two local
 * classes supply a failure without a text and one whose text starts with its class name.
 */
#include "foundation/errors/failure_context.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class NotANumeralHere : public DebuggableException {};

// A text that leads with the class name, as zlib's failures write theirs.
class StreamCutHere : public DebuggableException {
public:
    // The returned view needs storage that outlives the call, hence the mutable member; the next
    // call rewrites it.
    std::string_view GetMessageText() const noexcept override {
        text_ = std::string(TypeNameText()) + ": buffer error";
        return text_;
    }

private:
    mutable std::string text_;
};

template <typename Failure>
std::string ContextMessage(const Failure& failure) {
    try {
        try {
            throw failure;
        } catch (...) {
            RethrowWithContext("Reading the setting X");
        }
    } catch (const FailureInContext& told) {
        return std::string(told.GetMessageText());
    }
    return "no FailureInContext";
}

}  // namespace

TEST(FailureContextTest, TheContextComesBeforeTheFailuresOwnTextOrItsClassInWords) {
    EXPECT_EQ(ContextMessage(ExceptionPL(UTF8Message{"The data is invalid."})),
              "Reading the setting X: The data is invalid.");
    EXPECT_EQ(ContextMessage(NotANumeralHere()), "Reading the setting X: not a numeral here");
    // The text is "class StreamCutHere: buffer error": the part before the colon turns into words
    // and the rest is kept as it is.
    EXPECT_EQ(ContextMessage(StreamCutHere()),
              "Reading the setting X: stream cut here: buffer error");
    EXPECT_EQ(ContextMessage(std::runtime_error("bad")), "Reading the setting X: bad");
}

TEST(FailureContextTest, ACancelPassesUnchanged) {
    EXPECT_THROW(
        {
            try {
                throw StopRequest();
            } catch (...) {
                // StopRequest must come out with its own type, because a FailureInContext would no
                // longer match handlers for a cancel.
                RethrowWithContext("Reading");
            }
        },
        StopRequest);
}

TEST(FailureContextTest, ClassNamesReadAsWords) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"class NotANumeral", "not a numeral"},
        {"class RequestNotWellFormed", "request not well formed"},
        {"class IllegalFileNameReserved", "illegal file name reserved"},
        {"class Windows::NumeralTooLarge", "numeral too large"},
        {"class HTTPError", "HTTP error"},
        {"class UnexpectedHTTPResponse", "unexpected HTTP response"},
        {"Plain", "plain"},
    };
    // In "NotANumeral" the "A" is a word of one letter, so it is written small; "HTTP" has a
    // capital second letter and keeps its capitals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassNameInWords(c.name), c.words);
    }
}
