/*
 * Checks which text an exception answers with: its own message, or its type name when the message
 * is empty. It also covers how messages are converted on the way in, and that copies and slices do
 * not take over cached text.
 */
#include "foundation/base/debuggable_exception.h"

#include <gtest/gtest.h>

#include "foundation/pipeline/byte_pipeline.h"

namespace ExceptionTestNames {
// The named namespace makes the qualifier appear in the expected type name.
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
    RequirementFailure error{UTF8Message{}};
    EXPECT_STREQ(error.what(), "class RequirementFailure");
    EXPECT_EQ(error.GetMessageText(), "class RequirementFailure");
}

TEST(DebuggableExceptionTest, MessageKeepsNonAsciiTextAndCopiesComputeTheirOwnCache) {
    ExceptionPL error(UTF8Message{"caf\xc3\xa9"});
    const char* first = error.what();
    EXPECT_STREQ(first, "caf\xc3\xa9");
    // EXPECT_EQ on char pointers compares addresses, so this shows that a repeated call reuses the
    // same buffer.
    EXPECT_EQ(error.what(), first);

    ExceptionPL copy(error);
    EXPECT_NE(copy.what(), first);
    EXPECT_STREQ(copy.what(), "caf\xc3\xa9");
}

// System-code-page text is converted, so a byte that is not text there must not leak
// into the UTF-8 message; UTF-8 text is kept byte for byte, even when it is ill-formed.
// Classes that inherit the constructors behave as the base does.
TEST(DebuggableExceptionTest, MessageIsStoredInTheEncodingItsConstructorNames) {
    struct Case {
        const char* name;
        ExceptionPL error;
        std::string_view expected;
    };
    // The lone byte E9 turns into EF BF BD, the UTF-8 form of U+FFFD, when read as code page text,
    // but stays E9 when given as UTF-8. A null text becomes an empty message, so the type name
    // answers.
    const Case cases[] = {
        {"system code page, ill-formed byte", ExceptionPL(SystemCodePageMessage{"caf\xe9"}),
         "caf\xef\xbf\xbd"},
        {"system code page, well-formed", ExceptionPL(SystemCodePageMessage{"caf\xc3\xa9"}),
         "caf\xc3\xa9"},
        {"system code page, null text", ExceptionPL(SystemCodePageMessage{}), "class ExceptionPL"},
        {"UTF-8, ill-formed byte", ExceptionPL(UTF8Message{"raw\xe9"}), "raw\xe9"},
        {"UTF-8, embedded NUL", ExceptionPL(UTF8Message{std::string_view("a\0b", 3)}),
         std::string_view("a\0b", 3)},
        {"inherited, system code page", RequirementFailure(SystemCodePageMessage{"caf\xe9"}),
         "caf\xef\xbf\xbd"},
        {"inherited, UTF-8", RequirementFailure(UTF8Message{"raw\xe9"}), "raw\xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is compared rather than what(), because a C string would end at the NUL in
        // "a\0b".
        EXPECT_EQ(c.error.GetMessageText(), c.expected);
    }
}

TEST(DebuggableExceptionTest, SlicedCopyNamesTheBaseClass) {
    NoMoreData error;
    // This call fills the source's cached name first, so the slice would show "NoMoreData" if the
    // cache were copied.
    EXPECT_STREQ(error.what(), "class NoMoreData");
    DebuggableException slice(error);
    EXPECT_STREQ(slice.what(), "class DebuggableException");
}
