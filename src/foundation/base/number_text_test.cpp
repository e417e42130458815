/*
 * Checks the fixed-capacity number texts at their limits (empty text, largest and smallest values,
 * widths that just fit or just fail) and then one IntegerText object through a series of values,
 * bases and paddings.
 */
#include "foundation/base/number_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(NumberTextTest, WidthsAndSigns) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(FormatDecimalUInt64(0, 0).view()), ""},
        {std::string(FormatDecimalUInt64(0, 1).view()), "0"},
        {std::string(FormatDecimalUInt64(7, 3).view()), "007"},
        {std::string(FormatDecimalUInt64(UINT64_MAX, 1).view()), "18446744073709551615"},
        {std::string(FormatDecimalUInt32(UINT32_MAX, 10).view()), "4294967295"},
        {std::string(FormatDecimalInt64(-5, 3).view()), "-005"},
        {std::string(FormatDecimalInt64(INT64_MIN, 1).view()), "-9223372036854775808"},
        {std::string(FormatDecimalInt64(42, 0).view()), "42"},
        {std::string(FormatDecimalInt32(INT32_MIN, 1).view()), "-2147483648"},
        {std::string(FormatHexUInt32(255, 4).view()), "00ff"},
        {std::string(FormatHexUInt64(UINT64_MAX, 1).view()), "ffffffffffffffff"},
        {std::string(Int64ToText(-12).view()), "-12"},
        {std::string(FormatUInt64Text(0).view()), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.text, c.expected);
    }
    // The 64-bit form yields 11 characters without complaint; the copy into ConstData<10> is what
    // throws.
    EXPECT_THROW(FormatDecimalUInt32(1, 11), ConstDataCapacityExceeded);
    // A width of 21 passes the digit check, but the sign makes it 22 characters. The positive
    // value below fills the 21 exactly.
    EXPECT_THROW(FormatDecimalInt64(-1, 21), ConstDataCapacityExceeded);
    EXPECT_EQ(FormatDecimalInt64(1, 21).view(), std::string(20, '0') + "1");
    EXPECT_THROW(FormatHexUInt32(1, 9), ConstDataCapacityExceeded);
}

TEST(NumberTextTest, IntegerTextInAnyBase) {
    IntegerText text;
    text.Set(std::uint32_t{255}, 16);
    EXPECT_EQ(text.GetText(), "ff");
    EXPECT_EQ(text.SignCharacter(), '+');
    text.Set(std::int64_t{-10}, 10);
    EXPECT_EQ(text.GetText(), "-10");
    // The padding counts digits only: "10" grows to "0010" and the sign moves in front of it.
    text.PadWithZeros(4);
    EXPECT_EQ(text.GetText(), "-0010");
    // The same object is set again, so the minus sign and the padding of the previous value must
    // be gone.
    text.Set(std::uint8_t{0}, 10);
    EXPECT_EQ(text.GetText(), "0");
    EXPECT_EQ(text.SignCharacter(), ' ');
    text.PadWithZeros(2);
    EXPECT_EQ(text.GetText(), "00");
    text.Set(std::uint64_t{35}, 36);
    EXPECT_EQ(text.GetText(), "z");
    text.Set(UINT64_MAX, 2);
    EXPECT_EQ(text.GetText(), std::string(64, '1'));
    // The magnitude 2^63 has 64 binary digits, and the requested width of 100 is cut to 66, which
    // leaves two zeros to add.
    text.Set(INT64_MIN, 2);
    text.PadWithZeros(100);
    EXPECT_EQ(text.GetText(), "-00" + std::string("1") + std::string(63, '0'));
}
