/*
 * Tests the token cursor and the word-prefix test. Most token cases collect all tokens of a text
 * through a helper and compare the list; the other two look at Rest between calls, because where
 * the cursor stops decides what the next call returns.
 */
#include "data/text/token_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stops at the first empty token, which is how the end of the text shows. An empty quoted part
// with Strip, or a backspace where a token should start, would also end the list early.
std::vector<std::string> AllTokens(std::string_view text, TokenQuotes quotes) {
    std::vector<std::string> tokens;
    TokenCursor cursor;
    for (std::string_view token = ReadFirstToken(cursor, text, quotes); !token.empty();
         token = cursor.NextToken(quotes)) {
        // Copies the bytes, so the list does not depend on the text staying alive.
        tokens.emplace_back(token);
    }
    return tokens;
}

using Tokens = std::vector<std::string>;

}  // namespace

TEST(TokenCursorTest, SplitsTextIntoTokens) {
    struct Case {
        std::string text;
        TokenQuotes quotes;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", TokenQuotes::Strip, {}},
        {" \t\r\n", TokenQuotes::Strip, {}},
        {"  one two\tthree\r\nfour  ", TokenQuotes::Strip, {"one", "two", "three", "four"}},
        {"\"x y\" z", TokenQuotes::Strip, {"x y", "z"}},
        {"\"x y\" z", TokenQuotes::Keep, {"\"x y\"", "z"}},
        // Outside quotes a quote restarts the token when quotes are stripped.
        {"ab\"c d\"e f", TokenQuotes::Strip, {"c d", "e", "f"}},
        {"ab\"c d\"e f", TokenQuotes::Keep, {"ab\"c d\"e", "f"}},
        // An escaped quote stays inside the quoted part when quotes are kept.
        {"\"a \\\" b\" c", TokenQuotes::Keep, {"\"a \\\" b\"", "c"}},
        // An unterminated quote runs to the end of the text.
        {"\"open to end", TokenQuotes::Strip, {"open to end"}},
        {"\"open to end", TokenQuotes::Keep, {"\"open to end"}},
    };
    for (const Case& c : cases) {
        // The same text appears under both modes, so the trace names the mode as well.
        SCOPED_TRACE(c.text + (c.quotes == TokenQuotes::Keep ? " (keep quotes)" : ""));
        EXPECT_EQ(AllTokens(c.text, c.quotes), c.tokens);
    }
}

// A backspace ends a token but is not trimmed as leading white space. The second call therefore
// stops before taking a byte, returns an empty token and leaves the cursor where it was; further
// calls would do the same.
TEST(TokenCursorTest, BackspaceEndsATokenButIsNotSkipped) {
    TokenCursor cursor;
    EXPECT_EQ(ReadFirstToken(cursor, "a\bb", TokenQuotes::Strip), "a");
    EXPECT_EQ(cursor.Rest(), "\bb");
    EXPECT_EQ(cursor.NextToken(TokenQuotes::Strip), "");
    EXPECT_EQ(cursor.Rest(), "\bb");
}

TEST(TokenCursorTest, CursorStaysOnTheByteThatEndedTheToken) {
    TokenCursor cursor;
    EXPECT_EQ(ReadFirstToken(cursor, "set x", TokenQuotes::Strip), "set");
    EXPECT_EQ(cursor.Rest(), " x");
    // A closing quote is consumed with Strip and ends the token by itself, so the next token can
    // follow without white space.
    EXPECT_EQ(ReadFirstToken(cursor, "\"q\"rest", TokenQuotes::Strip), "q");
    EXPECT_EQ(cursor.Rest(), "rest");
}

// "download" alone fails because a byte must follow the prefix, and a backspace fails because it
// is not white space here, though it does end a token. With an empty prefix only the first byte is
// tested: " x" passes and "x" does not.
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
