/*
 * Checks the text that exceptions report: their message, or the name of their type when they have
 * none, and how copying affects it.
 */
#include "foundation/debuggable_exception.h"

#include <gtest/gtest.h>

// Declared at global scope because the reported name includes the namespace, as sample::Failure
// shows.
class NoMoreData : public DebuggableException {};

namespace sample {
class Failure : public DebuggableException {};
}  // namespace sample

TEST(DebuggableExceptionTest, MessagelessClassAnswersWithItsTypeName) {
    NoMoreData error;
    EXPECT_STREQ(error.what(), "class NoMoreData");
    EXPECT_EQ(error.GetMessageText(), "class NoMoreData");
    EXPECT_STREQ(sample::Failure().what(), "class sample::Failure");
}

TEST(DebuggableExceptionTest, EmptyMessageFallsBackToTypeName) {
    RequirementFailure error{std::string_view()};
    EXPECT_STREQ(error.what(), "class RequirementFailure");
    EXPECT_EQ(error.GetMessageText(), "class RequirementFailure");
}

TEST(DebuggableExceptionTest, MessageKeepsNonAsciiTextAndCopiesComputeTheirOwnCache) {
    ExceptionPL error("caf\xc3\xa9");
    const char* first = error.what();
    EXPECT_STREQ(first, "caf\xc3\xa9");
    // The same pointer again means that the text was cached by the first call.
    EXPECT_EQ(error.what(), first);

    ExceptionPL copy(error);
    EXPECT_NE(copy.what(), first);
    EXPECT_STREQ(copy.what(), "caf\xc3\xa9");
}

TEST(DebuggableExceptionTest, SlicedCopyNamesTheBaseClass) {
    NoMoreData error;
    EXPECT_STREQ(error.what(), "class NoMoreData");
    // The name of the derived class is already cached here, so the slice would report it if the
    // cache were copied along.
    DebuggableException slice(error);
    EXPECT_STREQ(slice.what(), "class DebuggableException");
}
