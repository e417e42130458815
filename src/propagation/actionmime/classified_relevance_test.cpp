/*
 * Checks WriteClassifiedRelevance against a recorder that turns the receiver's events into text,
 * so that field order, names and values are compared in one string.
 */
#include "propagation/actionmime/classified_relevance.h"

#include <gtest/gtest.h>

#include <string>

#include "language/relevance/relevance_comment_stripper.h"
#include "testing/mime_recorders.h"

namespace {

struct ClassifiedCase {
    std::string relevance;
    std::string expected;
};

TEST(ClassifiedRelevanceTest, WritesTheClassAndTheClauseUnlessItRestrictsNothing) {
    // The skip compares the whole text without trimming, so " true" is still written. A comment
    // turns into one space, giving three between "a" and "and", while comment marks inside a
    // quoted string stay.
    const ClassifiedCase cases[] = {
        {"", ""},
        {"true", ""},
        {"TRUE", ""},
        {"True", ""},
        {" true",
         "[X-Classify-Subsequent-Relevance@0{T(Targeting)}]0"
         "[X-Relevant-When@0{T( true)}]0"},
        {"false",
         "[X-Classify-Subsequent-Relevance@0{T(Targeting)}]0"
         "[X-Relevant-When@0{T(false)}]0"},
        {"a /* why */ and b",
         "[X-Classify-Subsequent-Relevance@0{T(Targeting)}]0"
         "[X-Relevant-When@0{T(a   and b)}]0"},
        {"name = \"/* kept */\"",
         "[X-Classify-Subsequent-Relevance@0{T(Targeting)}]0"
         "[X-Relevant-When@0{T(name = \"/* kept */\")}]0"},
    };
    for (const ClassifiedCase& c : cases) {
        SCOPED_TRACE(c.relevance);
        testing_support::MessageRecorder recorder;
        WriteClassifiedRelevance(recorder, "Targeting", c.relevance);
        EXPECT_EQ(recorder.Take(), c.expected);
    }
}

// The empty recording proves that the clause is stripped before the class field is started.
TEST(ClassifiedRelevanceTest, UnterminatedCommentWritesNeitherField) {
    testing_support::MessageRecorder recorder;
    EXPECT_THROW(WriteClassifiedRelevance(recorder, "Applicability", "a /* open"),
                 UnterminatedRelevanceComment);
    EXPECT_EQ(recorder.Take(), "");
}

}  // namespace
