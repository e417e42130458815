/*
 * Table tests for regex escaping and byte-size reading; each row runs under a trace of its input,
 * so a failure shows which text caused it.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/text/byte_size_text.h"
#include "data/text/regex_text.h"

TEST(RegexTextTest, EscapesTheSpecialCharacters) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"(a|b)*", "\\(a\\|b\\)\\*"},
        {"", ""},
        {"plain text]}", "plain text]}"},
        {"a.b", "a\\.b"},
        {"\\", "\\\\"},
        {".[{()\\*+?|^$", "\\.\\[\\{\\(\\)\\\\\\*\\+\\?\\|\\^\\$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeRegexText(c.text), c.escaped);
    }
}

// In "1.5MB" the digits stop at the point, leaving 1, yet the suffix still applies: 1048576. "2kb"
// stays 2 because its unit is lower case. The last two rows are beyond 64 bits, one by its digits
// and one only after scaling.
TEST(ByteSizeTextTest, ReadsDigitsAndUnits) {
    const struct {
        std::string text;
        std::uint64_t size;
    } cases[] = {
        {"5KB", 5120},
        {"123", 123},
        {"7 TB", 7696581394432},
        {"12 MB", 12582912},
        {"12MB", 12582912},
        {"1.5MB", 1048576},
        {"2kb", 2},
        {"KB", 0},
        {"", 0},
        {"x5KB", 0},
        {"3GB", 3221225472},
        {"1TB", 1099511627776},
        {"18446744073709551615", 18446744073709551615u},
        {"99999999999999999999999", 18446744073709551615u},
        {"99999999999TB", 18446744073709551615u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseByteSize(c.text), c.size);
    }
}
