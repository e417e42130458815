/*
 * Turns dates into day numbers and back, and writes dates as text. Day arithmetic goes through the
 * number: DayNumber adds up the days before the year, before the month and within the month, and
 * SetFromDayNumber undoes this after clamping its input. The month tables describe a common year,
 * and the functions that read them correct for the leap day. Table lookups by month or weekday
 * check the index first, so a bad one throws instead of reading past a table.
 */
#include "foundation/time/date.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "foundation/text/internal/text_output.h"

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::string_view kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kMonthNumbers[12] = {"01", "02", "03", "04", "05", "06",
                                                "07", "08", "09", "10", "11", "12"};
constexpr std::string_view kDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

int MonthIndex(std::int32_t month) {
    if (month < 1 || month > 12) throw InvalidMonth();
    return month - 1;
}

// Days before 1 January of the year.
constexpr std::int64_t DaysBeforeYear(std::int64_t year) {
    // The formula below would give 1 here, since it counts the leap day of year 0 as already past.
    if (year == 0) return 0;
    // Leap years from 1 to year - 1, plus 1 for year 0. For 1970: 719050 + 492 - 19 + 4 + 1 =
    // 719528.
    return 365 * year + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400 + 1;
}

// The day number of 31 December of the last year a Date holds.
constexpr std::int64_t kLastDayNumber = DaysBeforeYear(std::int64_t{UINT32_MAX} + 1) - 1;

}  // namespace

bool IsLeapYear(std::uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

YearKind YearKindOf(std::uint32_t year) {
    return IsLeapYear(year) ? YearKind::Leap : YearKind::Common;
}

int DaysInMonth(std::int32_t month, YearKind kind) {
    int index = MonthIndex(month);
    return kDaysInMonth[index] + (kind == YearKind::Leap && month == 2 ? 1 : 0);
}

int DaysBeforeMonth(std::int32_t month, YearKind kind) {
    int index = MonthIndex(month);
    // The leap day shifts the months after February alone: March starts after 59 days, or 60 in a
    // leap year.
    return kDaysBeforeMonth[index] + (kind == YearKind::Leap && month > 2 ? 1 : 0);
}

std::string_view MonthNumberText(std::int32_t month) { return kMonthNumbers[MonthIndex(month)]; }

void WriteMonthAbbreviation(ByteRange& output, std::int32_t month) {
    text_output::PutCut(output, kMonthAbbreviations[MonthIndex(month)]);
}

std::int32_t MonthOfAbbreviation(std::string_view text) {
    const auto* found =
        std::find(std::begin(kMonthAbbreviations), std::end(kMonthAbbreviations), text);
    return found == std::end(kMonthAbbreviations)
               ? 0
               : static_cast<std::int32_t>(found - std::begin(kMonthAbbreviations)) + 1;
}

std::int32_t MonthOfDayOfYear(int dayOfYear, YearKind kind) {
    // From 29 February on, a leap year's day is moved back by one so that the common-year table
    // fits: day 59 becomes 58 (February), day 60 becomes 59 (March).
    int day = dayOfYear - (kind == YearKind::Leap && dayOfYear > 58 ? 1 : 0);
    for (int month = 2; month <= 12; ++month) {
        if (kDaysBeforeMonth[month - 1] > day) return month - 1;
    }
    return 12;
}

std::string_view GetDayOfWeekAbbreviation(unsigned index) {
    // The index is unsigned, so a negative value converted to it is large and throws as well.
    if (index > 6) throw InvalidDay();
    return kDayAbbreviations[index];
}

void WriteDayOfWeekAbbreviation(ByteRange& output, unsigned index) {
    text_output::PutCut(output, GetDayOfWeekAbbreviation(index));
}

std::int64_t Date::DayNumber() const {
    // The day is not checked, so day 0 gives the day before the first of the month.
    return DaysBeforeYear(year) + DaysBeforeMonth(month, YearKindOf(year)) + day - 1;
}

int Date::DayOfWeek() const {
    // Day 0 was a Saturday; the remainder is taken upwards for numbers below 0.
    return static_cast<int>(((DayNumber() + 6) % 7 + 7) % 7);
}

void Date::SetFromDayNumber(std::int64_t dayNumber) {
    const std::int64_t n = std::clamp<std::int64_t>(dayNumber, 0, kLastDayNumber);
    // Taking one day off removes the leap day of year 0, so day 366 becomes 365 and falls in year
    // 1.
    std::int64_t m = n > 0 ? n - 1 : 0;
    // These steps even out the leap days until a year is 365 days long: one day less per 400
    // years, one more per century, one less per four years. Each divides the count the step before
    // corrected, so their order matters. For n = 719528: 719527, 719523, 719542, 719050, and
    // 719050 / 365 = 1970.
    std::int64_t b = m - m / 146097;
    b += b / 36524;
    b -= b / 1461;
    std::int64_t y = b / 365;
    // This is n less DaysBeforeYear(y), with the same exception for year 0.
    std::int64_t dayOfYear =
        y == 0 ? n : n + (y - 1) / 100 - (y - 1) / 400 - (y - 1) / 4 - 365 * y - 1;
    const YearKind kind = YearKindOf(static_cast<std::uint32_t>(y));
    year = static_cast<std::uint32_t>(y);
    month = MonthOfDayOfYear(static_cast<int>(dayOfYear), kind);
    day = static_cast<std::uint8_t>(dayOfYear - DaysBeforeMonth(month, kind) + 1);
}

void Date::AddDays(std::int64_t days) {
    // A count beyond the 64-bit range is beyond every date too.
    std::int64_t number = 0;
    // DayNumber is small beside the 64-bit range, so the sign of days tells which end was passed;
    // -1 and INT64_MAX are then clamped to the first and last date.
    if (__builtin_add_overflow(DayNumber(), days, &number)) number = days < 0 ? -1 : INT64_MAX;
    SetFromDayNumber(number);
}

std::int64_t Date::DaysBetween(const Date& other) const { return DayNumber() - other.DayNumber(); }

bool Date::IsBefore(const Date& other) const {
    if (year != other.year) return year < other.year;
    if (month != other.month) return month < other.month;
    return day < other.day;
}

bool Date::IsValid() const {
    // The month is tested first because DaysInMonth throws for a bad one.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, YearKindOf(year));
}

ByteRange FormatRFC822Date(ByteRange output, const Date& date) {
    // The weekday needs the day number, so a bad month throws before a byte is written.
    WriteDayOfWeekAbbreviation(output, static_cast<unsigned>(date.DayOfWeek()));
    text_output::PutSeparator(output, ',');
    text_output::PutSeparator(output, ' ');
    text_output::PutDecimal(output, date.day, 2);
    text_output::PutSeparator(output, ' ');
    WriteMonthAbbreviation(output, date.month);
    text_output::PutSeparator(output, ' ');
    text_output::PutDecimal(output, date.year, 4);
    return output;
}

ConstData<16> FormatDateTimeText(const Date& date) {
    // The range is taken by value, so the advanced copy has to be assigned back for the written
    // length to be known.
    return text_output::FormatFixed<16>(
        [&](ByteRange& output) { output = FormatRFC822Date(output, date); });
}

ConstData<10> FormatDateISOLike(const Date& date) {
    return text_output::FormatFixed<10>([&](ByteRange& output) {
        text_output::PutDecimal(output, date.year, 4);
        text_output::PutSeparator(output, '-');
        text_output::PutCut(output, MonthNumberText(date.month));
        text_output::PutSeparator(output, '-');
        text_output::PutDecimal(output, date.day, 2);
    });
}
