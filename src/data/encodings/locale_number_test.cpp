/*
 * Tests FormatNumber with hand-built conventions, so those results do not depend on the machine's
 * locale. The FormatLocaleNumber tests then cover the fallback to the input text, the refusal of
 * non-ASCII bytes, and the real locale lookup with LC_ALL set to "C".
 */
#include "data/encodings/locale_number.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/encodings/stream_transcoder.h"

namespace {

// Fields not named here keep their defaults, so the leading zero is shown and negatives start with
// "-".
NumberFormat EnglishUnitedStates(unsigned decimals) {
    return {.numberOfDecimals = decimals,
            .grouping = 3,
            .decimalSeparator = ".",
            .thousandSeparator = ","};
}

}  // namespace

TEST(FormatNumberTest, FormatsWithTheGivenConventions) {
    NumberFormat german = EnglishUnitedStates(2);
    german.decimalSeparator = ",";
    // A separator of several bytes shows that GroupDigits keeps its byte order while building the
    // text in reverse.
    german.thousandSeparator = "\xe2\x80\xaf";  // narrow no-break space, three bytes
    NumberFormat indian = EnglishUnitedStates(0);
    indian.grouping = 32;
    NumberFormat noLeadingZero = EnglishUnitedStates(2);
    noLeadingZero.leadingZero = false;
    NumberFormat ungrouped = EnglishUnitedStates(0);
    ungrouped.grouping = 0;

    struct Case {
        const char* number;
        NumberFormat format;
        const char* expected;
    };
    // The rows include the largest 64-bit unsigned value, a carry that lengthens the integer
    // (999.995), rounding with no decimals left (0.5 gives 1), and redundant leading zeros (0042).
    const Case cases[] = {
        {"1200000", EnglishUnitedStates(0), "1,200,000"},
        {"0", EnglishUnitedStates(0), "0"},
        {"999", EnglishUnitedStates(0), "999"},
        {"1000", EnglishUnitedStates(0), "1,000"},
        {"18446744073709551615", EnglishUnitedStates(0), "18,446,744,073,709,551,615"},
        {"1234.5", EnglishUnitedStates(2), "1,234.50"},
        {"1234.567", EnglishUnitedStates(2), "1,234.57"},
        {"999.995", EnglishUnitedStates(2), "1,000.00"},
        {"0.5", EnglishUnitedStates(0), "1"},
        {"0042", EnglishUnitedStates(0), "42"},
        {".25", EnglishUnitedStates(2), "0.25"},
        {"-1234", EnglishUnitedStates(0), "-1,234"},
        {"1234567.891", german,
         "1\xe2\x80\xaf"
         "234\xe2\x80\xaf"
         "567,89"},
        {"123456789", indian, "12,34,56,789"},
        {"0.25", noLeadingZero, ".25"},
        {"1200000", ungrouped, "1200000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The substitute text matches no expected value, so a refusal shows up as a readable
        // mismatch.
        EXPECT_EQ(FormatNumber(c.number, c.format).value_or("(refused)"), c.expected);
    }
}

TEST(FormatNumberTest, ZeroShowsOneDigitWithOrWithoutTheLeadingZero) {
    struct Case {
        const char* number;
        unsigned decimals;
        const char* withLeadingZero;
        const char* withoutLeadingZero;
    };
    // With no decimals the zero stays even when leadingZero is off, since the result would
    // otherwise have no digit. With two decimals, 0.004 may shrink to ".00" because the fraction
    // still shows digits.
    const Case cases[] = {
        {"0", 0, "0", "0"},
        {"000", 0, "0", "0"},
        {"0.", 0, "0", "0"},
        {".0", 0, "0", "0"},
        {"0.4", 0, "0", "0"},
        {"0", 2, "0.00", ".00"},
        {"0.004", 2, "0.00", ".00"},
        {"0.5", 0, "1", "1"},
        {"0.25", 2, "0.25", ".25"},
        // A negative number that rounds to zero keeps its sign, as it does with the zero.
        {"-0", 0, "-0", "-0"},
        {"-0.4", 0, "-0", "-0"},
        {"-0", 2, "-0.00", "-.00"},
        {"-0.25", 2, "-0.25", "-.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " with " + std::to_string(c.decimals) + " decimals");
        NumberFormat format = EnglishUnitedStates(c.decimals);
        EXPECT_EQ(FormatNumber(c.number, format).value_or("(refused)"), c.withLeadingZero);
        // The same format is reused with one field changed, so a difference between the two
        // results comes from leadingZero alone.
        format.leadingZero = false;
        EXPECT_EQ(FormatNumber(c.number, format).value_or("(refused)"), c.withoutLeadingZero);
    }
}

TEST(FormatNumberTest, NegativeOrders) {
    // The position in this array is the negativeOrder value being tested.
    const char* expected[] = {"(1.5)", "-1.5", "- 1.5", "1.5-", "1.5 -"};
    for (unsigned order = 0; order < 5; ++order) {
        SCOPED_TRACE(order);
        NumberFormat format = EnglishUnitedStates(1);
        format.negativeOrder = order;
        EXPECT_EQ(FormatNumber("-1.5", format).value_or("(refused)"), expected[order]);
    }
}

TEST(FormatNumberTest, RefusesTextThatIsNotANumber) {
    // The first three have no digits at all. "1.2.3" is split at its first point, leaving "2.3" as
    // a fraction that is not all digits, and "--1" loses one sign and fails on the other. Input
    // that is already grouped is refused as well.
    for (const char* text : {"", "-", ".", "12a", "1.2.3", "+5", " 5", "1,000", "--1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FormatNumber(text, EnglishUnitedStates(0)).has_value());
    }
}

TEST(FormatLocaleNumberTest, TextThatCannotBeFormattedComesBackUnchanged) {
    // These bytes are ASCII, so the text passes the encoding check and is then refused by
    // FormatNumber because of the x.
    EXPECT_EQ(FormatLocaleNumber("12x4", 0), "12x4");
    EXPECT_EQ(FormatLocaleNumber("", 2), "");
    // The encoding check runs before any formatting, so this raises instead of returning the text.
    EXPECT_THROW(FormatLocaleNumber("12\xc2\xb3", 0), InvalidTextEncoding);
}

TEST(FormatLocaleNumberTest, CLocaleHasNoGrouping) {
    // The test environment may carry any locale; the C conventions are always there.
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string savedValue = saved ? saved : "";
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so setting it alone fixes the locale.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(FormatLocaleInteger(1200000), "1200000");
    // The first dropped digit is 1, so 3.14159 rounds down.
    EXPECT_EQ(FormatLocaleNumber("3.14159", 2), "3.14");
    // The variable is put back, or removed if it was unset, so later tests in this process see the
    // original environment.
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
