/*
 * Checks whole-subject matching, what Group returns in each state, the cut at a NUL, match flags
 * and pattern errors. Group throws only before the first match attempt; a group that is absent or
 * did not take part gives an empty string.
 */
#include "data/regex.h"

#include <gtest/gtest.h>

#include <string>

TEST(URegexTest, MatchesOnlyTheWholeSubject) {
    URegex regex("ab");
    EXPECT_TRUE(regex.Matches("ab"));
    EXPECT_FALSE(regex.Matches("abc"));
    EXPECT_FALSE(regex.Matches("xab"));
    // A search would find "a" at the start of "ab"; a full match must also use up the "b".
    URegex single("a");
    EXPECT_FALSE(single.Matches("ab"));
}

TEST(URegexTest, GroupsOfTheLastMatch) {
    URegex regex("(a)(b)?");
    ASSERT_TRUE(regex.Matches("a"));
    EXPECT_EQ(regex.Group(0), "a");
    EXPECT_EQ(regex.Group(1), "a");
    // Group 2 exists but was skipped by its "?", while 7 is beyond the groups of the pattern; both
    // read as empty.
    EXPECT_EQ(regex.Group(2), "");
    EXPECT_EQ(regex.Group(7), "");

    ASSERT_TRUE(regex.Matches("ab"));
    EXPECT_EQ(regex.Group(2), "b");
    // A failed match leaves no group behind from the one before.
    EXPECT_FALSE(regex.Matches("x"));
    EXPECT_EQ(regex.Group(1), "");
}

TEST(URegexTest, GroupBeforeAnyMatchThrows) {
    URegex regex("(a)");
    EXPECT_THROW(regex.Group(0), URegexNotInitializedError);
}

TEST(URegexTest, SubjectIsMatchedUpToAnEmbeddedNul) {
    URegex regex("ab");
    EXPECT_TRUE(regex.Matches(std::string("ab\0cd", 5)));
    // The subject starts with NUL and is cut to nothing, so the required "a" is not found.
    EXPECT_FALSE(URegex("a.*").Matches(std::string("\0a", 2)));
}

TEST(URegexTest, PerlSyntaxAndMatchFlags) {
    URegex regex(R"((\d+)-(\w+)\s*)");
    ASSERT_TRUE(regex.Matches("42-site "));
    EXPECT_EQ(regex.Group(1), "42");
    EXPECT_EQ(regex.Group(2), "site");

    // Bytes of UTF-8 text pass through the classic locale unchanged.
    URegex utf8("caf.+");
    ASSERT_TRUE(utf8.Matches("caf\xc3\xa9"));
    EXPECT_EQ(utf8.Group(0), "caf\xc3\xa9");

    // The flag given to the constructor applies to each later match, here keeping the dot from
    // taking a newline.
    URegex notDot("a.b", boost::match_not_dot_newline);
    EXPECT_TRUE(notDot.Matches("a-b"));
    EXPECT_FALSE(notDot.Matches("a\nb"));
}

TEST(URegexTest, BadPatternRaisesTheLibraryError) {
    // An unclosed group and a backwards range both fail in the constructor, where the pattern is
    // compiled.
    EXPECT_THROW(URegex("(a"), boost::regex_error);
    EXPECT_THROW(URegex("[z-a]"), boost::regex_error);
}
