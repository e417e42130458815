/*
 * Runs ParseFloatingPoint over two tables: well-formed texts must give the listed value, tolerance
 * and flags, and malformed ones must throw NotAFloatingPoint.
 */
#include "foundation/text/floating_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(FloatingPointTest, ValuesTolerancesAndFlags) {
    struct Case {
        std::string text;
        double value;
        double tolerance;
        unsigned flags;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In " + 1 000 " the trailing zeros are counted across the space, hence the tolerance of 1000.
    // For "1e-400" the power of ten vanishes in a double, so the smallest normal double is left as
    // the tolerance.
    const Case cases[] = {
        {"12", 12, 1, 0},
        {"1200", 1200, 100, 0},
        {"1.25", 1.25, 0.01, 0},
        {"1e3", 1000, 1000, 0},
        {"-2.5E-1", -0.25, 0.01, 0},
        {" + 1 000 ", 1000, 1000, 0},
        {".5", 0.5, 0.1, 0},
        {"7.", 7, 1, 0},
        {"0", 0, 1, 0},
        {"0.000", 0, 0.001, 0},
        {"1e 2", 100, 100, 0},
        {"Infinity", inf, 1, 0},
        {"-INF", -inf, 1, 0},
        {" inf ", inf, 1, 0},
        {"1e400", inf, inf, 5},
        {"1e-400", 0, 2.2250738585072014e-308, 3},
        {"1e-310", 1e-310, 2.2250738585072014e-308, 3},
        // Exponents far beyond any double must not overflow the exponent arithmetic.
        {"1e99999999999999999999", inf, inf, 5},
        {"1e-99999999999999999999", 0, 2.2250738585072014e-308, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FloatingPointResult result = ParseFloatingPoint(c.text);
        // This comparison allows a few units in the last place and accepts equal infinities.
        EXPECT_DOUBLE_EQ(result.value, c.value);
        EXPECT_DOUBLE_EQ(result.tolerance, c.tolerance);
        EXPECT_EQ(result.flags, c.flags);
    }
    // NaN equals nothing, itself included, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(ParseFloatingPoint("NaN").value));
}

TEST(FloatingPointTest, MalformedTextsAreRefused) {
    // "infinite" and "nine" fail as special words because of their "n"; "e5" has an exponent but
    // no mantissa digits, and "--1" leaves a second sign among the digits.
    const char* cases[] = {"1e",    "1e-",  "",     ".",   "-",        "-nan", "+nan", "12a",
                           "1.2.3", "nine", "1e5x", "1 e", "infinite", "e5",   "--1"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseFloatingPoint(text), NotAFloatingPoint);
    }
}
