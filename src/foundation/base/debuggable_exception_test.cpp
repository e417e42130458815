#include "foundation/base/debuggable_exception.h"

#include <gtest/gtest.h>

#include "foundation/pipeline/byte_pipeline.h"

namespace ExceptionTestNames {
class NestedError : public DebuggableException {};
}  // namespace ExceptionTestNames

TEST(DebuggableExceptionTest, MessagelessClassAnswersWithItsTypeName) {
    NoMoreData error;
    EXPECT_STREQ(error.what(), "class NoMoreData");
    EXPECT_EQ(error.GetMessageText(), "class NoMoreData");
    EXPECT_STREQ(ExceptionTestNames::NestedError().what(), "class ExceptionTestNames::NestedError");
    EXPECT_STREQ(StopRequest().what(), "class StopRequest");
    EXPECT_THROW(throw UserCancelled(), StopRequest);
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
    EXPECT_EQ(error.what(), first);

    ExceptionPL copy(error);
    EXPECT_NE(copy.what(), first);
    EXPECT_STREQ(copy.what(), "caf\xc3\xa9");
}

// A byte that is not text in the system code page must not leak into the UTF-8 message.
TEST(DebuggableExceptionTest, SystemCodePageMessageIsStoredAsWellFormedUTF8) {
    ExceptionPL error("caf\xe9");
    EXPECT_EQ(error.GetMessageText(), "caf\xef\xbf\xbd");
    EXPECT_EQ(ExceptionPL(std::string_view("raw\xe9")).GetMessageText(), "raw\xe9");
}

TEST(DebuggableExceptionTest, SlicedCopyNamesTheBaseClass) {
    NoMoreData error;
    EXPECT_STREQ(error.what(), "class NoMoreData");
    DebuggableException slice(error);
    EXPECT_STREQ(slice.what(), "class DebuggableException");
}
