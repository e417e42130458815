/*
 * Pins down how texts become integers, and how sums and products are checked, at the exact edges
 * of 32 and 64 bits. The Scan and TryParse calls return a status and hand the number back through
 * a reference, the plain Parse calls return it or throw, and two variants answer a default or zero
 * instead. Where a test walks a table, SCOPED_TRACE puts the text of the failing row into the
 * message. The tests share no state and can run in any order.
 */
#include "foundation/text/numerals.h"

#include <gtest/gtest.h>

#include <string>

TEST(NumeralsTest, ScanDecimalUInt64StatusesUpToAndBeyondTwoToThe64) {
    struct Case {
        std::string text;
        NumeralStatus status;
        std::uint64_t value;
    };
    // The largest accepted value is 2^64 - 1. One more overflows only at its last digit:
    // 1844674407370955161 * 10 + 5 still fits, + 6 does not. Ten times the maximum is already too
    // large before its last digit is added.
    const Case cases[] = {
        {"", NumeralStatus::NotANumeral, 0},
        {"0", NumeralStatus::Ok, 0},
        {"007", NumeralStatus::Ok, 7},
        {"18446744073709551615", NumeralStatus::Ok, UINT64_MAX},
        {"18446744073709551616", NumeralStatus::TooLarge, 0},
        {"99999999999999999999", NumeralStatus::TooLarge, 0},
        {"184467440737095516150", NumeralStatus::TooLarge, 0},
        // The multiplication is checked before the byte: overflow wins over a non-digit.
        {"18446744073709551615x", NumeralStatus::TooLarge, 0},
        {"12a", NumeralStatus::NotANumeral, 0},
        {"+5", NumeralStatus::NotANumeral, 0},
        {" 5", NumeralStatus::NotANumeral, 0},
        {"5 ", NumeralStatus::NotANumeral, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t value = 0;
        EXPECT_EQ(ScanDecimalUInt64(c.text, value), c.status);
        // The number is compared only after Ok, so the zeros in the other rows are placeholders
        // and promise nothing about the output.
        if (c.status == NumeralStatus::Ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(NumeralsTest, ScanHexAndSignedForms) {
    std::uint64_t hex = 0;
    EXPECT_EQ(ScanHexUInt64("ffffffffffffffff", hex), NumeralStatus::Ok);
    EXPECT_EQ(hex, UINT64_MAX);
    // Sixteen f digits fill all 64 bits; this text is 2^64, one past them.
    EXPECT_EQ(ScanHexUInt64("10000000000000000", hex), NumeralStatus::TooLarge);
    EXPECT_EQ(ScanHexUInt64("0x1", hex), NumeralStatus::NotANumeral);

    struct Case {
        std::string text;
        NumeralStatus status;
        std::int64_t value;
    };
    // The negative side reaches one further than the positive: 9223372036854775808 is accepted
    // with a minus and too large without. A leading plus is allowed here, although
    // ScanDecimalUInt64 refuses it.
    const Case cases[] = {
        {"-9223372036854775808", NumeralStatus::Ok, INT64_MIN},
        {"-9223372036854775809", NumeralStatus::TooLarge, 0},
        {"9223372036854775807", NumeralStatus::Ok, INT64_MAX},
        {"9223372036854775808", NumeralStatus::TooLarge, 0},
        {"-", NumeralStatus::NotANumeral, 0},
        {"", NumeralStatus::NotANumeral, 0},
        {"+7", NumeralStatus::Ok, 7},
        {"-0", NumeralStatus::Ok, 0},
        {"--1", NumeralStatus::NotANumeral, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t value = 0;
        EXPECT_EQ(ScanDecimalInt64(c.text, value), c.status);
        if (c.status == NumeralStatus::Ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(NumeralsTest, ThrowingAndDefaultingParsers) {
    EXPECT_EQ(ParseDecimalUInt32("4294967295"), UINT32_MAX);
    EXPECT_THROW(ParseDecimalUInt32("4294967296"), NumeralTooLarge);
    EXPECT_THROW(ParseDecimalUInt32(""), NotANumeral);
    // Both letter cases give 1 * 16 + 10 = 26.
    EXPECT_EQ(ParseHexUInt32("1A"), 26u);
    EXPECT_EQ(ParseHexUInt32("1a"), 26u);
    EXPECT_THROW(ParseHexUInt32("0x1A"), NotANumeral);
    EXPECT_THROW(ParseHexUInt32("100000000"), NumeralTooLarge);
    EXPECT_EQ(ParseDecimalUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_THROW(ParseDecimalUInt64("18446744073709551616"), NumeralTooLarge);
    EXPECT_STREQ(NumeralTooLarge().what(), "class NumeralTooLarge");

    // 77 is a marker: finding it unchanged after both failures shows that neither of them wrote to
    // the output.
    std::uint32_t value = 77;
    EXPECT_EQ(TryParseDecimalUInt32("4294967296", value), NumeralStatus::TooLarge);
    EXPECT_EQ(TryParseDecimalUInt32("x", value), NumeralStatus::NotANumeral);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(TryParseDecimalUInt32("12", value), NumeralStatus::Ok);
    EXPECT_EQ(value, 12u);
    EXPECT_EQ(ParseDecimalUInt32Or("5000000000", 9), 9u);
    EXPECT_EQ(ParseDecimalUInt32Or("50", 9), 50u);
}

TEST(NumeralsTest, ParseIgnoringSpacesAnswersZeroForAnythingElse) {
    struct Case {
        std::string text;
        std::uint32_t value;
    };
    // Only the space character is skipped; a TAB makes the text invalid. Since every failure
    // answers 0, a caller cannot tell it from a real zero.
    const Case cases[] = {
        {" 1 2 ", 12},     {"4294967295", UINT32_MAX},
        {"4294967296", 0}, {"12a", 0},
        {"-1", 0},         {"\t1", 0},
        {"", 0},           {"   ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimalUInt32IgnoringSpaces(c.text), c.value);
    }
}

TEST(NumeralsTest, CheckedArithmeticAtTheLimits) {
    EXPECT_TRUE(AdditionFitsUInt32(UINT32_MAX - 1, 1));
    EXPECT_FALSE(AdditionFitsUInt32(UINT32_MAX, 1));
    EXPECT_TRUE(CanAddUInt64(UINT64_MAX, 0));
    EXPECT_FALSE(CanAddUInt64(UINT64_MAX - 4, 5));
    EXPECT_TRUE(MultiplicationFitsUInt32(0, UINT32_MAX));
    // 65535 * 65537 is 2^32 - 1, the largest product that fits; 65536 * 65536 is 2^32.
    EXPECT_TRUE(MultiplicationFitsUInt32(65535, 65537));
    EXPECT_FALSE(MultiplicationFitsUInt32(65536, 65536));
    // The quotient rounds down to 1844674407370955161, and ten times that is 5 below the maximum;
    // one more in the factor adds 10 and passes it.
    EXPECT_TRUE(CanMultiplyUInt64(UINT64_MAX / 10, 10));
    EXPECT_FALSE(CanMultiplyUInt64(UINT64_MAX / 10 + 1, 10));
    EXPECT_TRUE(IsUInt32MinusOne(static_cast<std::uint32_t>(-1)));
}
