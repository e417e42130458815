/*
 * Tries two layouts in turn: fixed columns with an abbreviated month, then three numbers separated
 * by slashes. A text the first reader refuses is read again from its start by the second, whose
 * answer is final.
 */
#include "model/conversion/release_date.h"

#include <cstdio>
#include <string>

namespace {

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::uint32_t DigitValue(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

// "dd Mon yyyy"; a one-digit day is padded first.
std::optional<Date> ReadDayMonthYear(std::string_view text) {
    // "6 Nov 1994" has 10 characters and becomes "06 Nov 1994", which puts the blanks at 2 and 6.
    // "11/06/1994" is padded too, but index 2 then holds a digit, so it is refused here and left
    // to the slash layout.
    std::string padded = text.size() == 10 ? "0" + std::string(text) : std::string(text);
    const std::string_view form(padded);
    if (form.size() != 11 || form[2] != ' ' || form[6] != ' ') return std::nullopt;
    const std::string_view day = form.substr(0, 2);
    const std::string_view year = form.substr(7, 4);
    if (!AllDigits(day) || !AllDigits(year)) return std::nullopt;
    const std::int32_t month = MonthOfAbbreviation(form.substr(3, 3));
    if (month == 0) return std::nullopt;
    return Date{static_cast<std::uint8_t>(DigitValue(day)), month, DigitValue(year)};
}

// "month/day/year" as the C library scans it.
std::optional<Date> ReadMonthDayYear(std::string_view text) {
    // sscanf needs a terminating NUL, which a string_view need not have.
    const std::string terminated(text);
    unsigned short month = 0;
    unsigned short day = 0;
    unsigned int year = 0;
    if (std::sscanf(terminated.c_str(), "%hu/%hu/%u", &month, &day, &year) != 3) {
        return std::nullopt;
    }
    if (month == 0 || day == 255 || year == 4294967295U) return std::nullopt;
    return Date{static_cast<std::uint8_t>(day), month, year};
}

}  // namespace

std::optional<Date> ParseSourceReleaseDate(std::string_view text) {
    if (std::optional<Date> date = ReadDayMonthYear(text)) return date;
    return ReadMonthDayYear(text);
}
