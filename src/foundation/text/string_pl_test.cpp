/*
 * Checks which strings use the common empty buffer, that copies get their own characters, and how
 * searching and cutting behave at the ends of the text.
 */
#include "foundation/text/string_pl.h"

#include <gtest/gtest.h>

TEST(StringPLTest, EmptyStringsShareOneBuffer) {
    EXPECT_TRUE(StringPL("").UsesSharedEmptyBuffer());
    EXPECT_TRUE(StringPL(nullptr).UsesSharedEmptyBuffer());
    EXPECT_EQ(StringPL(nullptr).Length(), 0);
    StringPL text("abc");
    EXPECT_FALSE(text.UsesSharedEmptyBuffer());
    EXPECT_EQ(text.Length(), 3);
    StringPL copy(text);
    EXPECT_NE(copy.c_str(), text.c_str());
    EXPECT_TRUE(copy == "abc");
    EXPECT_FALSE(copy == "abcd");
}

TEST(StringPLTest, FindAndSubstring) {
    StringPL text("abcb");
    EXPECT_EQ(text.Find("b", 0), 1);
    EXPECT_EQ(text.Find("b", 2), 3);
    EXPECT_EQ(text.Find("x", 0), -1);
    // The pattern is one byte longer than the text, so no position is tried.
    EXPECT_EQ(text.Find("abcbz", 0), -1);
    EXPECT_TRUE(text.Substring(1, 100) == "bcb");
    // A start equal to the length is still valid and gives the empty string; 5 is the first start
    // that throws.
    EXPECT_TRUE(text.Substring(4, 0).UsesSharedEmptyBuffer());
    EXPECT_THROW(text.Substring(5, 0), StringPLOutOfBoundsException);
    EXPECT_THROW(text.Substring(0, -1), StringPLOutOfBoundsException);
    EXPECT_STREQ(StringPLOutOfBoundsException().what(), "class StringPLOutOfBoundsException");
}
