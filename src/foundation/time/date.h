#pragma once
// Calendar dates of the proleptic Gregorian calendar (year 0 is a leap year), their day
// numbers (days since 0000-01-01, which is day 0; signed, since an unchecked date such
// as day 0 of January of year 0 counts below it), the month and weekday name tables,
// and the two date texts the system writes: "Sun, 06 Nov 1994" and "1994-11-06".
// Values only; the tables are constants. No validation on construction: IsValid tells.

#include <cstdint>
#include <string_view>

#include "foundation/base/const_data.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/pipeline/byte_pipeline.h"

class InvalidMonth : public DebuggableException {};
class InvalidDay : public DebuggableException {};

struct Date {
    std::uint8_t day = 1;
    std::int32_t month = 1;
    std::uint32_t year = 1970;

    // Throws InvalidMonth for a month outside 1-12.
    std::int64_t DayNumber() const;
    // Sunday 0 to Saturday 6.
    int DayOfWeek() const;
    // A number outside the dates a Date can hold (below day 0, whose year would be
    // negative, or past 31 December 4294967295) gives the nearest date it holds.
    void SetFromDayNumber(std::int64_t dayNumber);
    // Moves the date by the count, held to the dates SetFromDayNumber gives.
    void AddDays(std::int64_t days);
    // This date's day number minus the other's.
    std::int64_t DaysBetween(const Date& other) const;
    bool IsBefore(const Date& other) const;
    bool IsValid() const;
    friend bool operator==(const Date&, const Date&) = default;
};

// The day that time intervals count from (1970-01-01).
inline constexpr Date kEpochDate{1, 1, 1970};

// Which month lengths a year has: February with 28 days or with 29.
enum class YearKind { Common, Leap };

bool IsLeapYear(std::uint32_t year);
YearKind YearKindOf(std::uint32_t year);
// Each throws InvalidMonth for a month outside 1-12.
int DaysInMonth(std::int32_t month, YearKind kind);
int DaysBeforeMonth(std::int32_t month, YearKind kind);
std::string_view MonthNumberText(std::int32_t month);  // "01" to "12"
void WriteMonthAbbreviation(ByteRange& output, std::int32_t month);
// The month (1-12) whose English abbreviation ("Jan" to "Dec", case as written) the text
// is, or 0.
std::int32_t MonthOfAbbreviation(std::string_view text);
// The month (1-12) of a day of the year counted from 0.
std::int32_t MonthOfDayOfYear(int dayOfYear, YearKind kind);

// "Sun" to "Sat" for 0 to 6; InvalidDay for a larger index.
std::string_view GetDayOfWeekAbbreviation(unsigned index);
void WriteDayOfWeekAbbreviation(ByteRange& output, unsigned index);

// "Www, DD Mon YYYY" into the output range, which is advanced and returned. A comma or
// space without room throws DataOverflow; names and numbers are cut to the room left.
ByteRange FormatRFC822Date(ByteRange output, const Date& date);
// The same text, at most 16 bytes.
ConstData<16> FormatDateTimeText(const Date& date);
// "YYYY-MM-DD", at most 10 bytes.
ConstData<10> FormatDateISOLike(const Date& date);
