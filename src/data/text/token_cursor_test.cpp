#include "data/text/token_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> AllTokens(std::string_view text, bool keepQuotes) {
    std::vector<std::string> tokens;
    TokenCursor cursor;
    for (std::string_view token = ReadFirstToken(cursor, text, keepQuotes); !token.empty();
         token = cursor.NextToken(keepQuotes)) {
        tokens.emplace_back(token);
    }
    return tokens;
}

using Tokens = std::vector<std::string>;

}  // namespace

TEST(TokenCursorTest, SplitsTextIntoTokens) {
    struct Case {
        std::string text;
        bool keepQuotes;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", false, {}},
        {" \t\r\n", false, {}},
        {"  one two\tthree\r\nfour  ", false, {"one", "two", "three", "four"}},
        {"\"x y\" z", false, {"x y", "z"}},
        {"\"x y\" z", true, {"\"x y\"", "z"}},
        // Outside quotes a quote restarts the token without keepQuotes.
        {"ab\"c d\"e f", false, {"c d", "e", "f"}},
        {"ab\"c d\"e f", true, {"ab\"c d\"e", "f"}},
        // An escaped quote stays inside the quoted part with keepQuotes.
        {"\"a \\\" b\" c", true, {"\"a \\\" b\"", "c"}},
        // An unterminated quote runs to the end of the text.
        {"\"open to end", false, {"open to end"}},
        {"\"open to end", true, {"\"open to end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.keepQuotes ? " (keep quotes)" : ""));
        EXPECT_EQ(AllTokens(c.text, c.keepQuotes), c.tokens);
    }
}

TEST(TokenCursorTest, BackspaceEndsATokenButIsNotSkipped) {
    TokenCursor cursor;
    EXPECT_EQ(ReadFirstToken(cursor, "a\bb", false), "a");
    EXPECT_EQ(cursor.Rest(), "\bb");
    EXPECT_EQ(cursor.NextToken(false), "");
    EXPECT_EQ(cursor.Rest(), "\bb");
}

TEST(TokenCursorTest, CursorStaysOnTheByteThatEndedTheToken) {
    TokenCursor cursor;
    EXPECT_EQ(ReadFirstToken(cursor, "set x", false), "set");
    EXPECT_EQ(cursor.Rest(), " x");
    EXPECT_EQ(ReadFirstToken(cursor, "\"q\"rest", false), "q");
    EXPECT_EQ(cursor.Rest(), "rest");
}

TEST(StartsWithWordTest, PrefixMustBeAWholeWord) {
    struct Case {
        std::string prefix;
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"download", "DOWNLOAD now", true},
        {"download", "download\tnow", true},
        {"download", "download\r", true},
        {"download", "downloads now", false},
        {"download", "download", false},
        {"download", "down now", false},
        {"download", "download\bnow", false},
        {"", " x", true},
        {"", "x", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + " / " + c.text);
        EXPECT_EQ(StartsWithWord(c.prefix, c.text), c.expected);
    }
}
