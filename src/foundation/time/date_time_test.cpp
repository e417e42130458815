/*
 * Compares dates and times mostly by their text, so that one expected string covers date, time of
 * day and offset together, and checks instants as microsecond or second counts. Most values come
 * from At, which takes plain integers and an offset in seconds; the rest are built from an
 * instant. Arithmetic cases sit where a carry crosses a day, month or year. The last test alone
 * depends on the machine's zone and clock, and sets the zone through ScopedTimeZone before it
 * reads either.
 */
#include "foundation/time/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scoped_time_zone.h"

namespace {

using testing_support::ScopedTimeZone;

// Narrows the day and the clock fields to 8 bits without a range check, so out-of-range values
// such as hour 24 or second 60 reach DateTime unchanged and can be tested there. Arguments must
// stay within 0 to 255 to keep their value.
DateTime At(std::uint32_t year, std::int32_t month, int day, int hour, int minute, int second,
            std::int32_t offsetSeconds = 0) {
    return DateTime(Date{static_cast<std::uint8_t>(day), month, year},
                    TimeOfDay{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                              static_cast<std::uint8_t>(second)},
                    ZoneOffset::FromSeconds(offsetSeconds));
}

}  // namespace

TEST(DateTimeTest, DefaultValueIsTheEpochAtOffsetZero) {
    EXPECT_EQ(FormatDateTime(DateTime()).view(), "Thu, 01 Jan 1970 00:00:00 +0000");
    EXPECT_EQ(DateTime().ToMicrosecondsSinceEpoch(), 0);
}

TEST(DateTimeTest, ConstructionFromAnInstantTruncatesTowardsZero) {
    // One microsecond before 1970 is -0.000001 seconds, which truncates to 0; rounding down would
    // show 23:59:59 of the day before.
    EXPECT_EQ(FormatDateAndTimeOfDay(DateTime(-1, ZoneOffset{})).view(), "1970-01-01 00:00:00");
    EXPECT_EQ(FormatDateAndTimeOfDay(DateTime(-1'000'000, ZoneOffset{})).view(),
              "1969-12-31 23:59:59");
    // 10^9 seconds is 01:46:40 UTC, and 19,800 seconds add 5 hours 30 minutes, giving 07:16:40.
    EXPECT_EQ(
        FormatDateTime(DateTime(1'000'000'000'000'000, ZoneOffset::FromSeconds(19800))).view(),
        "Sun, 09 Sep 2001 07:16:40 +0530");
    // Minus one day is midnight UTC on 31 December, so an offset one hour west shows 23:00 on the
    // 30th.
    EXPECT_EQ(FormatTimeIntervalAsDateTime(-86'400'000'000, ZoneOffset::FromSeconds(-3600)).view(),
              "Tue, 30 Dec 1969 23:00:00 -0100");
}

TEST(DateTimeTest, AddSecondsCarriesIntoTheDate) {
    struct Case {
        DateTime start;
        std::int64_t seconds;
        const char* expected;
    };
    // The first start lies just after a leap day, so one second back must land on 29 February. In
    // the fourth, -86,401 is one whole day and one second, which crosses two midnights. Cases with
    // a null text only have to run to their end.
    const Case cases[] = {
        {At(2000, 3, 1, 0, 0, 0), -1, "2000-02-29 23:59:59"},
        {At(1999, 12, 31, 12, 0, 0), 86'400, "2000-01-01 12:00:00"},
        {At(1999, 12, 31, 23, 59, 59), 1, "2000-01-01 00:00:00"},
        {At(2000, 1, 1, 0, 0, 0), -86'401, "1999-12-30 23:59:59"},
        {At(2000, 1, 1, 12, 0, 0), 0, "2000-01-01 12:00:00"},
        {At(2000, 1, 1, 12, 0, 0), INT64_MIN, nullptr},
        {At(2000, 1, 1, 12, 0, 0), INT64_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        DateTime moved = c.start.PlusSeconds(c.seconds);
        // Counts far outside the calendar give some date, never undefined arithmetic.
        if (c.expected != nullptr) {
            EXPECT_EQ(FormatDateAndTimeOfDay(moved).view(), c.expected);
        }
    }
}

TEST(DateTimeTest, ZonesChangeTheShownTimeNotTheInstant) {
    // Half past midnight at +0100 is 23:30 UTC on the day before, so the conversion has to change
    // day, month and year.
    DateTime value = At(2024, 1, 1, 0, 30, 0, 3600);
    DateTime shown = value;
    shown.ConvertToZone(ZoneOffset{});
    EXPECT_EQ(FormatDateTime(shown).view(), "Sun, 31 Dec 2023 23:30:00 +0000");
    EXPECT_EQ(shown.zone.microseconds, 0);
    EXPECT_EQ(shown.ToMicrosecondsSinceEpoch(), value.ToMicrosecondsSinceEpoch());

    DateTime later = At(2023, 12, 31, 23, 45, 0);
    EXPECT_TRUE(value < later);
    EXPECT_FALSE(later < value);
    // Equal instants are ordered neither way, although their dates, times and offsets all differ.
    EXPECT_FALSE(value < shown);
    EXPECT_FALSE(shown < value);
    // 23:45 UTC less 23:30 UTC is 15 minutes, or 900 seconds, and swapping the operands flips the
    // sign.
    EXPECT_EQ(later.SecondsSince(value), 900);
    EXPECT_EQ(value.SecondsSince(later), -900);
    // 23:00 on 28 February at -0100 is midnight UTC on the 29th, so exactly one day remains before
    // 1 March in this leap year.
    EXPECT_EQ(At(2024, 3, 1, 0, 0, 0).SecondsSince(At(2024, 2, 28, 23, 0, 0, -3600)), 86'400);
}

TEST(DateTimeTest, MicrosecondsSinceTheEpoch) {
    // Midnight on 2 January at +0100 is 23:00 UTC on the 1st, which is 82,800 seconds.
    EXPECT_EQ(At(1970, 1, 2, 0, 0, 0, 3600).ToMicrosecondsSinceEpoch(), 82'800'000'000);
    EXPECT_EQ(At(1969, 12, 31, 23, 59, 59).ToMicrosecondsSinceEpoch(), -1'000'000);
    // Each instant is a whole number of seconds, because the constructor drops anything finer and
    // the round trip would not return it.
    for (TimeInterval t : {0LL, 1'000'000LL, -7'000'000LL, 1'234'567'890'000'000LL}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(DateTime(t, ZoneOffset::FromSeconds(-16200)).ToMicrosecondsSinceEpoch(), t);
    }
}

TEST(DateTimeTest, Validity) {
    EXPECT_TRUE(At(2000, 2, 29, 23, 59, 59).IsValid());
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000.
    EXPECT_FALSE(At(1900, 2, 29, 0, 0, 0).IsValid());
    EXPECT_FALSE(At(2000, 1, 1, 24, 0, 0).IsValid());
    EXPECT_FALSE(At(2000, 1, 1, 0, 60, 0).IsValid());
    EXPECT_FALSE(At(2000, 1, 1, 0, 0, 60).IsValid());
}

TEST(DateTimeTest, TimeOfDayArithmetic) {
    TimeOfDay time;
    time.SetFromSeconds(86'400 + 3'723);
    EXPECT_EQ(FormatTimeOfDay(time).view(), "01:02:03");
    // The result must wrap to the last second of the day; C++'s % alone would leave -1 here.
    time.SetFromSeconds(-1);
    EXPECT_EQ(FormatTimeOfDay(time).view(), "23:59:59");
    time.SetFromSeconds(INT64_MIN);
    EXPECT_TRUE(time.IsValid());
    EXPECT_EQ((TimeOfDay{1, 0, 0}) - (TimeOfDay{0, 59, 59}), 1);
    // The difference is signed and does not wrap past midnight: 0 - 86,399.
    EXPECT_EQ((TimeOfDay{0, 0, 0}) - (TimeOfDay{23, 59, 59}), -86'399);
    EXPECT_TRUE((TimeOfDay{0, 59, 59}) < (TimeOfDay{1, 0, 0}));
}

TEST(DateTimeTest, ZoneOffsetTexts) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    // 362,340 seconds are 100 hours and 39 minutes, so the hours grow to three digits instead of
    // being cut. The negative offsets show that the sign is written once, for hours and minutes
    // together.
    const Case cases[] = {
        {0, "+0000"},      {-19'800, "-0530"}, {19'800, "+0530"},
        {-3'600, "-0100"}, {50'400, "+1400"},  {362'340, "+10039"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[8];
        ByteRange output(buffer, buffer + sizeof buffer);
        FormatZoneOffset(output, ZoneOffset::FromSeconds(c.seconds));
        EXPECT_EQ(std::string(buffer, output.current), c.text);
    }
    char buffer[1];
    // An empty range: not even the sign fits, so the call must throw.
    ByteRange none(buffer, buffer);
    EXPECT_THROW(FormatZoneOffset(none, ZoneOffset{}), DataOverflow);
}

TEST(DateTimeTest, TextsAreNeverCut) {
    struct Case {
        DateTime value;
        std::string text;
    };
    // INT32_MIN seconds are 596,523 hours, 14 minutes and 8 seconds west; the seconds are not
    // shown, which gives -59652314. That text is as long as kWidestDateTimeText, so it fills
    // DateTimeText exactly.
    const Case cases[] = {
        {At(2000, 1, 1, 0, 0, 0, 360'000), "Sat, 01 Jan 2000 00:00:00 +10000"},
        // Every field at the widest its type can hold.
        {DateTime(Date{255, 1, UINT32_MAX}, TimeOfDay{255, 255, 255},
                  ZoneOffset::FromSeconds(INT32_MIN)),
         "Mon, 255 Jan 4294967295 255:255:255 -59652314"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDateTime(c.value).view(), c.text);
    }
}

TEST(DateTimeTest, DayOfWeekFromAbbreviationIsExact) {
    EXPECT_EQ(DayOfWeekFromAbbreviation("Sun"), 0);
    EXPECT_EQ(DayOfWeekFromAbbreviation("Sat"), 6);
    EXPECT_EQ(DayOfWeekFromAbbreviation("Wed"), 3);
    EXPECT_EQ(DayOfWeekFromAbbreviation("sun"), 0);
    // Shows that case matters: a match would give 6. The "sun" line cannot show it, since a match
    // and a miss both give 0.
    EXPECT_EQ(DayOfWeekFromAbbreviation("sat"), 0);
    EXPECT_EQ(DayOfWeekFromAbbreviation("Xyz"), 0);
}

TEST(DateTimeTest, LocalOffsetFollowsTheTimeZoneSetting) {
    {
        // The TZ form counts hours west of UTC as positive, so "UTC-2" lies two hours east.
        ScopedTimeZone zone("UTC-2");
        EXPECT_EQ(GetLocalZoneOffset().seconds, 7'200);
        EXPECT_EQ(GetLocalZoneOffset().microseconds, 7'200'000'000);
        DateTime local = DateTime::CurrentLocal();
        EXPECT_EQ(local.zone.seconds, 7'200);
        // The local time is read first, so it cannot be the later instant while the clock runs
        // forward. Up to two seconds may pass between the readings.
        EXPECT_LE(local.SecondsSince(DateTime::CurrentUTC()), 0);
        EXPECT_GE(local.SecondsSince(DateTime::CurrentUTC()), -2);
    }
    {
        ScopedTimeZone zone("EST5");
        EXPECT_EQ(GetLocalZoneOffset().seconds, -18'000);
    }
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(GetLocalZoneOffset().seconds, 0);
    EXPECT_EQ(GetCurrentSystemTime() % 1'000'000, 0);
    EXPECT_EQ(DateTime::CurrentUTC().zone.seconds, 0);
}
