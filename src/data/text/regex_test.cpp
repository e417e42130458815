#include "data/text/regex.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"

// Start-up sets the deployment encoding before any expression is built; a single-byte
// encoding shows the conversions on both sides of the match.
class URegexTest : public testing::Test {
protected:
    static void SetUpTestSuite() { SetProcessEncodings("windows-1252"); }
    static void TearDownTestSuite() { SetProcessEncodings("US-ASCII"); }
};

TEST_F(URegexTest, MatchesOnlyTheWholeSubject) {
    URegex regex("ab");
    EXPECT_TRUE(regex.Matches("ab"));
    EXPECT_FALSE(regex.Matches("abc"));
    EXPECT_FALSE(regex.Matches("xab"));
    URegex single("a");
    EXPECT_FALSE(single.Matches("ab"));
}

TEST_F(URegexTest, GroupsOfTheLastMatch) {
    URegex regex("(a)(b)?");
    ASSERT_TRUE(regex.Matches("a"));
    EXPECT_EQ(regex.Group(0), "a");
    EXPECT_EQ(regex.Group(1), "a");
    EXPECT_EQ(regex.Group(2), "");
    EXPECT_EQ(regex.Group(7), "");

    ASSERT_TRUE(regex.Matches("ab"));
    EXPECT_EQ(regex.Group(2), "b");
    // A failed match leaves no group behind from the one before.
    EXPECT_FALSE(regex.Matches("x"));
    EXPECT_EQ(regex.Group(1), "");
}

TEST_F(URegexTest, GroupBeforeAnyMatchThrows) {
    URegex regex("(a)");
    EXPECT_THROW(regex.Group(0), URegexNotInitializedError);
}

TEST_F(URegexTest, SubjectIsMatchedUpToAnEmbeddedNul) {
    URegex regex("ab");
    EXPECT_TRUE(regex.Matches(std::string("ab\0cd", 5)));
    EXPECT_FALSE(URegex("a.*").Matches(std::string("\0a", 2)));
}

TEST_F(URegexTest, PerlSyntaxAndMatchFlags) {
    URegex regex(R"((\d+)-(\w+)\s*)");
    ASSERT_TRUE(regex.Matches("42-site "));
    EXPECT_EQ(regex.Group(1), "42");
    EXPECT_EQ(regex.Group(2), "site");

    // In the single-byte deployment encoding "." is one character, and the group comes
    // back as UTF-8.
    URegex oneCharacter("caf.");
    ASSERT_TRUE(oneCharacter.Matches("caf\xc3\xa9"));
    EXPECT_EQ(oneCharacter.Group(0), "caf\xc3\xa9");

    URegex notDot("a.b", boost::match_not_dot_newline);
    EXPECT_TRUE(notDot.Matches("a-b"));
    EXPECT_FALSE(notDot.Matches("a\nb"));
}

TEST_F(URegexTest, TextTheDeploymentEncodingCannotHoldIsRefused) {
    EXPECT_THROW(URegex("\xe6\x97\xa5"), CharacterSetResult);
    URegex regex("x");
    EXPECT_THROW(regex.Matches("\xe6\x97\xa5"), CharacterSetResult);
}

TEST_F(URegexTest, BadPatternRaisesTheLibraryError) {
    EXPECT_THROW(URegex("(a"), boost::regex_error);
    EXPECT_THROW(URegex("[z-a]"), boost::regex_error);
}
