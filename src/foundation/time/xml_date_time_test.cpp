/*
 * Feeds texts to the three XML readers and compares the count, the date or the exception. Most
 * date-time and duration cases are tables run through Outcome, which turns a value and a failure
 * alike into one string, so good and bad texts can share a table. Texts without a zone depend on
 * the machine's setting, so their test fixes it with ScopedTimeZone first. Several expected values
 * sit exactly on a limit, with the next step past it refused.
 */
#include "foundation/time/xml_date_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/text/numerals.h"
#include "testing/scoped_time_zone.h"

namespace {

// The value, or the exception's text.
std::string Outcome(const std::function<TimeInterval()>& parse) {
    // Only DebuggableException and types derived from it become text; any other exception escapes
    // and fails the test. The date-time errors carry no message of their own here and show as
    // "class" and the type's name.
    try {
        return std::to_string(parse());
    } catch (const DebuggableException& e) {
        return std::string(e.GetMessageText());
    }
}

struct Case {
    const char* text;
    const char* outcome;
};

}  // namespace

TEST(XMLDateTimeTest, ReadsInstants) {
    // At most seven fraction digits are read, and 0.1234567 truncates to 123,456 microseconds.
    // Separators are not checked, and a "Z" anywhere after the seconds means UTC, so "1970-01-01
    // 00:00:00 UTCZ" is read. Day 32 of January counts on to 1 February, 31 days after the epoch.
    // The last text has 18 bytes, one too few, and is refused before any field is read.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", "0"},
        {"1970-01-01T00:00:01.5Z", "1500000"},
        {"1970-01-01T00:00:00.1234567Z", "123456"},
        {"1970-01-01T00:00:00.123456789Z", "123456"},
        {"1970-01-01T00:00:00.Z", "0"},
        {"1970-01-01T01:00:00+01:00", "0"},
        {"1970-01-01T00:00:00-00:30", "1800000000"},
        {"1970-01-01T00:00:00+00:00", "0"},
        {"1970-01-01T00:00:00.5-00:00", "500000"},
        {"1994-11-06T08:49:37Z", "784111777000000"},
        {"1969-12-31T23:59:59Z", "-1000000"},
        {"1970-01-01 00:00:00 UTCZ", "0"},
        {"1970-01-01T00:00:99Z", "99000000"},
        {"1970-01-32T00:00:00Z", "2678400000000"},
        {"-0001-01-01T00:00:00Z", "class InvalidDateTimeNegativeYear"},
        {"1970-13-01T00:00:00Z", "class InvalidDateTimeString"},
        {"1970-00-01T00:00:00Z", "class InvalidDateTimeString"},
        {"1970-01-01T00:00", "class InvalidDateTimeString"},
        {"", "class InvalidDateTimeString"},
        {"1970-01-01T0a:00:00Z", "class NotANumeral"},
        {"1970-01-01T00:00:00.5aZ", "class NotANumeral"},
        {"1970-01-01T00:00:00+0a:00", "class NotANumeral"},
        {"1970-01-01T00:00:0", "class InvalidDateTimeString"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Outcome([&] { return ParseXMLDateTime(c.text); }), c.outcome);
    }
}

TEST(XMLDateTimeTest, EveryFieldCountsToItsEdgesAndNothingBeforeYearZeroIsRead) {
    // Day 0 with hour 24 lands exactly on the first instant allowed. Offset -99:99 adds 362,340
    // seconds to it. Seven nines after 23:59:59 on day 0 truncate to 999,999 microseconds, one
    // short of that instant, so the text is refused. The last two cases fail earlier, on months 00
    // and 99.
    const Case cases[] = {
        {"0000-01-01T00:00:00Z", "-62167219200000000"},
        {"0000-01-00T24:00:00Z", "-62167219200000000"},
        {"0000-01-00T99:99:99Z", "-62166943161000000"},
        {"0000-01-01T00:00:00-99:99", "-62166856860000000"},
        {"0000-01-01T00:00:00-00:00", "-62167219200000000"},
        {"9999-12-31T23:59:59Z", "253402300799000000"},
        {"9999-12-99T99:99:99.9999999-99:99", "253408814379999999"},
        {"0000-01-00T00:00:00Z", "class InvalidDateTimeString"},
        {"0000-01-00T23:59:59.9999999Z", "class InvalidDateTimeString"},
        {"0000-01-01T00:00:00+00:01", "class InvalidDateTimeString"},
        {"0000-01-01T00:00:00+99:99", "class InvalidDateTimeString"},
        {"0000-00-00T00:00:00Z", "class InvalidDateTimeString"},
        {"9999-99-99T99:99:99Z", "class InvalidDateTimeString"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Outcome([&] { return ParseXMLDateTime(c.text); }), c.outcome);
    }
}

TEST(XMLDateTimeTest, TextsWithoutAZoneAreLocalTime) {
    // Two hours east of UTC, so 02:00 local time is midnight UTC.
    testing_support::ScopedTimeZone zone("UTC-2");
    EXPECT_EQ(ParseXMLDateTime("1970-01-01T02:00:00"), 0);
    EXPECT_EQ(ParseXMLDateTime("1970-01-01T02:00:00.25"), 250'000);
    // A zone of another form than "+hh:mm" counts as none.
    EXPECT_EQ(ParseXMLDateTime("1970-01-01T02:00:00+0100"), 0);
    // An explicit "Z" overrides the local setting, leaving the full two hours.
    EXPECT_EQ(ParseXMLDateTime("1970-01-01T02:00:00Z"), 7'200'000'000);
    // Local time east of UTC reaches below year 0 sooner.
    EXPECT_EQ(ParseXMLDateTime("0000-01-01T02:00:00"), -62'167'219'200'000'000);
    // Two hours earlier is 23:59:59 UTC on the day before year 0 begins.
    EXPECT_THROW(ParseXMLDateTime("0000-01-01T01:59:59"), InvalidDateTimeString);
}

TEST(XMLDateTimeTest, ReadsDates) {
    Date date = ParseXMLDate("1994-11-06");
    EXPECT_EQ(date, (Date{6, 11, 1994}));
    // Month 13 and day 45 are kept as read, and the text after the tenth byte is ignored.
    EXPECT_EQ(ParseXMLDate("1994-13-45T00:00"), (Date{45, 13, 1994}));
    EXPECT_EQ(ParseXMLDate("1994-11-0"), (Date{0, 11, 1994}));  // read as far as it goes
    // The month's field is empty, which is no numeral, so a missing field throws rather than
    // giving 0.
    EXPECT_THROW(ParseXMLDate("1994"), NotANumeral);
    EXPECT_THROW(ParseXMLDate(""), NotANumeral);
    // The slashes are not looked at; the "x" in the month is what throws.
    EXPECT_THROW(ParseXMLDate("1994/1x/06"), NotANumeral);
}

TEST(XMLDateTimeTest, ReadsDatesAtTheEdgesOfEveryField) {
    // Day numbers count from 0000-01-01 as 0. Year 0 is a leap year of 366 days, so its last day
    // is 365. Day 99 of December 9999 lies 68 days past the 31st: 3,652,424 + 68 = 3,652,492.
    const struct {
        const char* text;
        Date date;
        std::int64_t dayNumber;
    } cases[] = {
        {"0000-01-01", {1, 1, 0}, 0},
        {"0000-01-00", {0, 1, 0}, -1},
        {"0000-12-31", {31, 12, 0}, 365},
        {"9999-12-31", {31, 12, 9999}, 3652424},
        {"9999-12-99", {99, 12, 9999}, 3652492},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Date date = ParseXMLDate(c.text);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(date.DayNumber(), c.dayNumber);
    }
    // Months are not checked here; the day number refuses them.
    EXPECT_EQ(ParseXMLDate("0000-00-00"), (Date{0, 0, 0}));
    EXPECT_EQ(ParseXMLDate("9999-99-99"), (Date{99, 99, 9999}));
    EXPECT_THROW(ParseXMLDate("9999-99-99").DayNumber(), InvalidMonth);
}

TEST(XMLDateTimeTest, ReadsDurations) {
    // The full form adds 86,400 + 7,200 + 180 + 4.5 seconds. A fraction is scaled by its digit
    // count, so "5" after the point is 1,000,000 / 10 * 5 microseconds. Hours may pass 24, and a
    // leading "-" negates the whole sum.
    const Case cases[] = {
        {"P1D", "86400000000"},
        {"PT1H", "3600000000"},
        {"P1DT2H3M4.5S", "93784500000"},
        {"-PT0.000001S", "-1"},
        {"PT36H", "129600000000"},
        {"PT1M", "60000000"},
        {"PT0.5S", "500000"},
        {"PT4294967295S", "4294967295000000"},
        {"P0D", "0"},
        {"-P1DT1S", "-86401000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Outcome([&] { return ParseXMLDuration(c.text); }), c.outcome);
    }
}

// Each unit is taken to its last fitting count and one beyond. 213,503,982 days still fit unsigned
// 64 bits and are stopped by the signed limit, while 4,294,967,295 days already overflow the
// multiplication. The negative side reaches one microsecond further, to INT64_MIN.
TEST(XMLDateTimeTest, DurationsBeyondSixtyFourBitsOverflow) {
    const std::string overflow =
        "Could not convert XMLDuration to TimeInterval due to integer overflow.";
    // 106,751,991 days, 4 hours, 54.775807 seconds is the largest count of microseconds.
    const std::pair<const char*, std::string> cases[] = {
        {"P106751991D", "9223372022400000000"},
        {"P106751992D", overflow},
        {"P213503982D", overflow},
        {"P4294967295D", overflow},
        {"PT2562047788H", "9223372036800000000"},
        {"PT2562047789H", overflow},
        {"P106751991DT240M", "9223372036800000000"},
        {"P106751991DT241M", overflow},
        {"P106751991DT14454S", "9223372036854000000"},
        {"P106751991DT14455S", overflow},
        {"P106751991DT4H54.775807S", "9223372036854775807"},
        {"P106751991DT4H54.775808S", overflow},
        {"-P106751991DT4H54.775808S", "-9223372036854775808"},
        {"-P106751991DT4H54.775809S", overflow},
    };
    for (const auto& [text, outcome] : cases) {
        SCOPED_TRACE(text);
        const char* const duration = text;
        EXPECT_EQ(Outcome([&] { return ParseXMLDuration(duration); }), outcome);
    }
}

TEST(XMLDateTimeTest, RefusesMalformedDurations) {
    const std::string form = "Could not convert XMLDuration to TimeInterval";
    const std::string precision =
        "Could not convert XMLDuration to TimeInterval: cannot handle more than microsecond "
        "precision.";
    const std::string overflow =
        "Could not convert XMLDuration to TimeInterval due to integer overflow.";
    // Each designator narrows what may follow, so "PT1M1H" fails on its "H", and "M" is accepted
    // only after "T". "P1DT" fails at the end because "T" demands a new component. "PT.5S" lacks
    // digits before the point. Seven fraction digits are too fine even when most are zeros.
    // 4,294,967,296 is one past 32 bits and overflows on its last digit, before the unit is read.
    const std::pair<const char*, std::string> cases[] = {
        {"P", form},
        {"PT", form},
        {"P1DT", form},
        {"P1Y", form},
        {"P1M", form},
        {"PT1H1H", form},
        {"PT1M1H", form},
        {"P1D2H", form},
        {"PT1.S", form},
        {"PT.5S", form},
        {"PT1.5", form},
        {"pT1H", form},
        {"PT 1H", form},
        {"", form},
        {"P1", form},
        {"--P1D", form},
        {"P-1D", form},
        {"P1DT1S2", form},
        {"PT1S1M", form},
        {"P1T1H", form},
        {"PT1.0000001S", precision},
        {"PT1.00000000000000000000001S", precision},
        // Enough digits that a power of ten no longer fits any integer width.
        {"PT1.0000000000000000000000000000000000000000000000000000000000000000000001S", precision},
        {"PT4294967296S", overflow},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // A lambda names a copy: clang 14 cannot capture a structured binding.
        const char* const duration = text;
        EXPECT_EQ(Outcome([&] { return ParseXMLDuration(duration); }), message);
    }
}
