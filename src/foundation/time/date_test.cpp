/*
 * Checks the day arithmetic, the name tables and the date texts against written-out values. The
 * day numbers are also walked one by one over ten thousand years, so a gap or a repeat at a leap
 * day or century would show. Further cases go to both ends of the calendar, where results are
 * held, and to output ranges too short for the text.
 */
#include "foundation/time/date.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

// Uses the plain fields and no table, so it can also print dates with an impossible month or day.
std::string Text(const Date& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

}  // namespace

TEST(DateTest, DayNumbersOfKnownDates) {
    EXPECT_EQ((Date{1, 1, 0}).DayNumber(), 0);
    // Year 0 is a leap year, so 366 days come before year 1.
    EXPECT_EQ((Date{1, 1, 1}).DayNumber(), 366);
    EXPECT_EQ((Date{1, 1, 1970}).DayNumber(), 719528);
    EXPECT_EQ((Date{1, 1, 1970}).DayOfWeek(), 4);  // Thursday
    EXPECT_EQ((Date{6, 11, 1994}).DayOfWeek(), 0);
    EXPECT_THROW((Date{1, 13, 1970}).DayNumber(), InvalidMonth);
}

TEST(DateTest, DayNumbersRoundTripForEveryDateOfYearsZeroTo9999) {
    // Counts the dates independently of the code under test; each date has to have exactly the
    // next number.
    std::int64_t expected = 0;
    for (std::uint32_t year = 0; year <= 9999; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            int days = DaysInMonth(month, YearKindOf(year));
            for (int day = 1; day <= days; ++day) {
                Date date{static_cast<std::uint8_t>(day), month, year};
                std::int64_t number = date.DayNumber();
                ASSERT_EQ(number, expected) << Text(date);
                // Starts as 1 January 1970, so a field that SetFromDayNumber left alone would
                // show.
                Date back{};
                back.SetFromDayNumber(number);
                ASSERT_EQ(back, date) << Text(date) << " came back as " << Text(back);
                ++expected;
            }
        }
    }
    Date last{31, 12, 9999};
    last.AddDays(1);
    EXPECT_EQ(last, (Date{1, 1, 10000}));
}

TEST(DateTest, DayNumbersCountBelowYearZeroAndDatesHoldAtTheEndsOfTheCalendar) {
    // Day 0 of January of year 0 is the day before day 0, a Friday.
    const Date dayZero{0, 1, 0};
    EXPECT_EQ(dayZero.DayNumber(), -1);
    // (-1 + 6) % 7 = 5; the further steps in DayOfWeek matter for numbers below -6.
    EXPECT_EQ(dayZero.DayOfWeek(), 5);
    EXPECT_EQ((Date{1, 1, 0}).DayOfWeek(), 6);
    EXPECT_EQ(dayZero.DaysBetween(Date{1, 1, 1970}), -719529);

    const Date last{31, 12, UINT32_MAX};
    const std::int64_t lastNumber = last.DayNumber();
    // A literal, so that the cases built on lastNumber below do not merely compare the code with
    // itself.
    EXPECT_EQ(lastNumber, 1568704592609);
    // Both ends are tried from inside, at the edge and beyond. The last year is odd and so has 365
    // days, which puts its 1 January at lastNumber - 364.
    const struct {
        std::int64_t number;
        Date date;
    } cases[] = {
        {INT64_MIN, {1, 1, 0}},
        {-1, {1, 1, 0}},
        {0, {1, 1, 0}},
        {59, {29, 2, 0}},
        {365, {31, 12, 0}},
        {366, {1, 1, 1}},
        {lastNumber - 364, {1, 1, UINT32_MAX}},
        {lastNumber, last},
        {lastNumber + 1, last},
        {INT64_MAX, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Date date{};
        date.SetFromDayNumber(c.number);
        EXPECT_EQ(Text(date), Text(c.date));
    }

    // A start below day 0 still counts exactly: -1 + 367 = 366, which is 1 January of year 1. From
    // 1970, INT64_MIN still fits in 64 bits and is clamped, while INT64_MAX overflows the sum.
    const struct {
        Date start;
        std::int64_t days;
        Date expected;
    } moves[] = {
        {{1, 1, 0}, -1, {1, 1, 0}},      {dayZero, 1, {1, 1, 0}},
        {dayZero, 367, {1, 1, 1}},       {{1, 1, 1970}, INT64_MIN, {1, 1, 0}},
        {{1, 1, 1970}, INT64_MAX, last}, {last, 1, last},
        {last, -lastNumber, {1, 1, 0}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(Text(m.start) + " moved by " + std::to_string(m.days));
        Date date = m.start;
        date.AddDays(m.days);
        EXPECT_EQ(Text(date), Text(m.expected));
    }
}

TEST(DateTest, ArithmeticAndOrder) {
    Date date{28, 2, 2000};
    date.AddDays(1);
    EXPECT_EQ(date, (Date{29, 2, 2000}));
    date.AddDays(1);
    EXPECT_EQ(date, (Date{1, 3, 2000}));
    // The way back from 1 March 2000 crosses 29 February 2000, so a full year takes 366 days.
    date.AddDays(-366);
    EXPECT_EQ(date, (Date{1, 3, 1999}));
    EXPECT_EQ((Date{1, 3, 2000}).DaysBetween(Date{1, 3, 1999}), 366);
    EXPECT_EQ((Date{1, 3, 1999}).DaysBetween(Date{1, 3, 2000}), -366);
    EXPECT_TRUE((Date{31, 12, 1999}).IsBefore(Date{1, 1, 2000}));
    EXPECT_TRUE((Date{1, 2, 2000}).IsBefore(Date{2, 2, 2000}));
    // The order is strict: a date is not before itself.
    EXPECT_FALSE((Date{1, 2, 2000}).IsBefore(Date{1, 2, 2000}));
}

TEST(DateTest, Validity) {
    struct Case {
        Date date;
        bool valid;
    };
    // The February cases cover each leap rule: 2004 divides by 4, 1900 by 100 but not 400, 2000
    // and 0 by 400. Months 0 and 13 must give false and not the exception DaysInMonth would throw.
    const Case cases[] = {
        {{29, 2, 2000}, true}, {{29, 2, 1900}, false}, {{29, 2, 2001}, false},
        {{29, 2, 2004}, true}, {{1, 0, 2000}, false},  {{1, 13, 2000}, false},
        {{0, 1, 2000}, false}, {{31, 4, 2000}, false}, {{31, 12, 2000}, true},
        {{29, 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.date));
        EXPECT_EQ(c.date.IsValid(), c.valid);
    }
}

TEST(DateTest, NameTables) {
    EXPECT_EQ(GetDayOfWeekAbbreviation(0), "Sun");
    EXPECT_EQ(GetDayOfWeekAbbreviation(6), "Sat");
    EXPECT_THROW(GetDayOfWeekAbbreviation(7), InvalidDay);
    EXPECT_EQ(MonthNumberText(1), "01");
    EXPECT_EQ(MonthNumberText(12), "12");
    EXPECT_THROW(MonthNumberText(13), InvalidMonth);
    EXPECT_THROW(MonthNumberText(0), InvalidMonth);
    EXPECT_THROW(DaysInMonth(13, YearKind::Common), InvalidMonth);
    EXPECT_THROW(DaysBeforeMonth(0, YearKind::Leap), InvalidMonth);
    EXPECT_EQ(DaysInMonth(2, YearKind::Leap), 29);
    EXPECT_EQ(DaysBeforeMonth(3, YearKind::Leap), 60);
    // Day 59, counted from 0, is 29 February in a leap year and 1 March in a common one.
    EXPECT_EQ(MonthOfDayOfYear(59, YearKind::Leap), 2);
    EXPECT_EQ(MonthOfDayOfYear(59, YearKind::Common), 3);
    EXPECT_EQ(MonthOfDayOfYear(365, YearKind::Leap), 12);
    // Only the three letters as written name a month.
    for (const auto& [text, month] : {std::pair<std::string_view, std::int32_t>{"Jan", 1},
                                      {"Dec", 12},
                                      {"jan", 0},
                                      {"JAN", 0},
                                      {"Ja", 0},
                                      {"Janu", 0},
                                      {"", 0}}) {
        EXPECT_EQ(MonthOfAbbreviation(text), month) << text;
    }
}

TEST(DateTest, Texts) {
    EXPECT_EQ(FormatDateTimeText(Date{6, 11, 1994}).view(), "Sun, 06 Nov 1994");
    // The year is padded with zeros to four digits, which keeps the text at its full width.
    EXPECT_EQ(FormatDateTimeText(Date{5, 1, 999}).view(), "Sat, 05 Jan 0999");
    EXPECT_EQ(FormatDateISOLike(Date{6, 11, 1994}).view(), "1994-11-06");
    EXPECT_EQ(FormatDateISOLike(Date{5, 1, 999}).view(), "0999-01-05");
    EXPECT_THROW(FormatDateISOLike(Date{6, 13, 1994}), InvalidMonth);
    // Here the month is rejected while the weekday is worked out; in the other format, by the
    // month number lookup.
    EXPECT_THROW(FormatDateTimeText(Date{6, 0, 1994}), InvalidMonth);
}

TEST(DateTest, ShortOutputCutsNamesButNotSeparators) {
    char buffer[16];
    struct Case {
        std::size_t room;
        const char* written;  // nullptr: DataOverflow
    };
    // With 3 bytes the weekday fits but its comma does not. With 8, "Sun, 06 " fits, the month is
    // cut to nothing and the space after it throws. From 12 on no separator is left to write, so
    // the year is simply cut.
    const Case cases[] = {
        {0, nullptr},
        {2, nullptr},
        {3, nullptr},
        {6, nullptr},
        {8, nullptr},
        {12, "Sun, 06 Nov "},
        {15, "Sun, 06 Nov 199"},
        {16, "Sun, 06 Nov 1994"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        ByteRange output(buffer, buffer + c.room);
        if (c.written == nullptr) {
            EXPECT_THROW(FormatRFC822Date(output, Date{6, 11, 1994}), DataOverflow);
        } else {
            ByteRange rest = FormatRFC822Date(output, Date{6, 11, 1994});
            // The buffer is not terminated; the returned range's current position marks the end of
            // the text.
            EXPECT_EQ(std::string(buffer, rest.current), c.written);
        }
    }
}
