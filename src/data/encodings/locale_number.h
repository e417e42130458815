#pragma once
// Numbers shown to the user, formatted with the separators and grouping of the user's
// locale (LC_ALL, LC_NUMERIC or LANG; the "C" conventions when that locale is not
// installed). Results are UTF-8. A text that cannot be formatted comes back unchanged;
// one with a byte of 128 or more raises InvalidTextEncoding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The conventions a number is formatted with.
struct NumberFormat {
    unsigned numberOfDecimals = 0;
    bool leadingZero = true;  // "0.5" rather than ".5"; a whole zero is "0" either way
    // Group sizes as decimal digits from the decimal separator leftwards, the last one
    // repeating: 3 gives 1,234,567 and 32 gives 12,34,567; 0 means no grouping.
    unsigned grouping = 0;
    std::string decimalSeparator = ".";
    std::string thousandSeparator;
    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
    unsigned negativeOrder = 1;
};

// The conventions of the user's locale with the given number of decimals; nothing when
// the locale's separators cannot be given as UTF-8.
[[nodiscard]] std::optional<NumberFormat> ReadUserNumberFormat(unsigned numberOfDecimals);

// Formats an optional "-", digits and an optional "." with more digits; the fraction is
// rounded half up or padded to the format's decimals. At least one digit is shown, and a
// negative number keeps its sign when it rounds to zero. Nothing for any other text.
[[nodiscard]] std::optional<std::string> FormatNumber(std::string_view number,
                                                      const NumberFormat& format);

// The number in the user's locale, or the text unchanged when it cannot be formatted.
std::string FormatLocaleNumber(std::string_view asciiDigits, unsigned numberOfDecimals);
std::string FormatLocaleInteger(std::uint64_t value);
