#include "foundation/text/outside_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(OutsideTextTest, ShortTextsStayWholeAndLongOnesAreCutWithTheirLength) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string quoted;
    };
    const Case cases[] = {
        {"empty", "", 4, ""},
        {"exactly the limit", "abcd", 4, "abcd"},
        {"one byte over", "abcde", 4, "abcd... (5 bytes)"},
        // "\xc3\xa9" is one character: a cut inside it keeps none of it.
        {"cut inside a two-byte character", "abc\xc3\xa9z", 4, "abc... (6 bytes)"},
        {"cut after a whole character", "ab\xc3\xa9z", 4, "ab\xc3\xa9... (5 bytes)"},
        {"cut inside a four-byte character", "a\xf0\x9f\x98\x80z", 4, "a... (6 bytes)"},
        // Bytes that are no UTF-8 at all: the cut steps back no further than a character.
        {"continuation bytes only", std::string(8, '\x80'), 4, "\x80... (8 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteOutsideText(c.text, c.limit), c.quoted);
    }
}

TEST(OutsideTextTest, AHugeLineIsQuotedInAFewHundredBytes) {
    const std::string line(64 << 20, 'x');
    const std::string quoted = QuoteOutsideText(line);
    EXPECT_EQ(quoted, std::string(kQuotedTextBytes, 'x') + "... (67108864 bytes)");
}
