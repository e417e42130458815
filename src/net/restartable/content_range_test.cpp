/*
 * Checks ParseContentRange against one table of values it must split into three numbers and one of
 * values it must refuse, under a trace that names the failing value.
 */
#include "net/restartable/content_range.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseContentRange, ReadsTheThreeNumbersAfterTheUnit) {
    struct Case {
        std::string value;
        ContentRange expected;
    };
    // Blanks after the unit may be mixed or left out, and the last case uses 2^64 - 2 and 2^64 -
    // 1, the top of the 64-bit range.
    const Case cases[] = {
        {"bytes 20000-99999/100000", {20000, 99999, 100000}},
        {"bytes\t \t0-0/1", {0, 0, 1}},
        {"bytes0-9/10", {0, 9, 10}},
        {"bytes 18446744073709551614-18446744073709551614/18446744073709551615",
         {18446744073709551614ULL, 18446744073709551614ULL, 18446744073709551615ULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto range = ParseContentRange(c.value);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->first, c.expected.first);
        EXPECT_EQ(range->last, c.expected.last);
        EXPECT_EQ(range->total, c.expected.total);
    }
}

TEST(ParseContentRange, RefusesEveryOtherForm) {
    // "0 -9" fails because blanks are skipped only before the first number, and
    // 18446744073709551616 is 2^64, one too many for 64 bits.
    const std::string cases[] = {
        "",
        "bytes",
        "Bytes 0-9/10",
        "items 0-9/10",
        "bytes 0-9/*",
        "bytes */10",
        "bytes -9/10",
        "bytes 0-/10",
        "bytes 0-9/",
        "bytes 0-9/10 ",
        "bytes 0 -9/10",
        "bytes +0-9/10",
        "bytes 0-9/10/11",
        "bytes 0-9-10/11",
        "bytes 0x0-9/10",
        "bytes 18446744073709551616-1/2",
        "bytes 0-99999999999999999999999/100000000000000000000000",
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(ParseContentRange(value).has_value());
    }
}

}  // namespace
