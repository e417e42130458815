/*
 * Tests the four parsing functions through tables of texts, each paired with the printed result or
 * the name of the exception it must raise. Small wrappers turn both outcomes into strings, so
 * accepted and refused texts can share one table and one loop. Further tests write date-times and
 * read them back, and feed the lexer in pieces to show that chunk edges do not matter.
 */
#include "foundation/grammar/time_language.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/grammar/time_parser.h"
#include "testing/chunked_feed.h"
#include "testing/result_or_message.h"

namespace {

// Prints the local date and time followed by the offset in seconds, so a zone misread shows up
// apart from the clock: 08:49:37 -0500 ends in "08:49:37 -18000".
std::string Describe(const DateTime& value) {
    return std::string(FormatDateAndTimeOfDay(value).view()) + " " +
           std::to_string(value.zone.seconds);
}

using testing_support::ResultOrMessage;

// An exception becomes text such as "class NoTimeZone", which the tables list like any other
// result.
std::string Time(std::string_view text) {
    return ResultOrMessage([&] { return Describe(ParseTime(text)); });
}

std::string TimeInUTC(std::string_view text) {
    return ResultOrMessage([&] { return Describe(ParseTimeInZone(text, ZoneOffset{})); });
}

std::string DateOf(std::string_view text) {
    return ResultOrMessage([&] { return std::string(FormatDateISOLike(ParseDate(text)).view()); });
}

std::string TimeOfDayOf(std::string_view text) {
    return ResultOrMessage(
        [&] { return std::string(FormatTimeOfDay(ParseTimeOfDay(text)).view()); });
}

struct Case {
    const char* text;
    const char* expected;
};

void Check(const std::vector<Case>& cases, std::string (*parse)(std::string_view)) {
    for (const Case& c : cases) {
        // One expectation serves the whole table, so the trace is what names the text that failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.expected);
    }
}

}  // namespace

// Covers the freedom in spacing, letter case and digit counts. A year of two digits gains 1900, so
// "05" is 1905, while "994" stays the year 994. Offsets are in seconds: -0530 is -(5 * 3600 + 30 *
// 60) = -19800.
TEST(TimeLanguageTest, ReadsDateTimesWithZones) {
    Check({{"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06 08:49:37 0"},
           {"06 Nov 1994 08:49:37 GMT", "1994-11-06 08:49:37 0"},
           {"sun, 6 NOV 1994 08:49:37 gmt", "1994-11-06 08:49:37 0"},
           {"Sun, 6 Nov 94 08:49:37 -0500", "1994-11-06 08:49:37 -18000"},
           {"6 Nov 1994 08:49 +0100", "1994-11-06 08:49:00 3600"},
           {"06nov1994 08:49:37ut", "1994-11-06 08:49:37 0"},
           {"\t06 Nov\r\n1994  08 : 49 : 37 EDT ", "1994-11-06 08:49:37 -14400"},
           {"06 Nov 05 08:49 PST", "1905-11-06 08:49:00 -28800"},
           {"06 Nov 994 08:49 PDT", "0994-11-06 08:49:00 -25200"},
           {"06 Nov 1994 08:49 -0530", "1994-11-06 08:49:00 -19800"},
           {"29 Feb 2000 10:00 GMT", "2000-02-29 10:00:00 0"}},
          Time);
}

// The exception tells how far a text got. "24:00" and "31 Feb" fit the grammar and fail the later
// value checks; "Z" and "a" are read but set no zone. The ParsingFailure texts break the language
// itself: a missing comma after the weekday, a one-digit hour, a three-digit offset, a word too
// long or unknown, a five-digit year.
TEST(TimeLanguageTest, EachFailureOfAFullDateTime) {
    Check({{"Mon, 06 Nov 1994 08:49:37 GMT", "class WrongDayOfWeek"},
           {"06 Nov 1994 08:49:37", "class NoTimeZone"},
           {"06 Nov 1994 08:49:37 Z", "class NoTimeZone"},
           {"06 Nov 1994 08:49:37 a", "class NoTimeZone"},
           {"29 Feb 1900 10:00 GMT", "class NoSuchDate"},
           {"31 Feb 2001 10:00 GMT", "class NoSuchDate"},
           {"0 Feb 2001 10:00 GMT", "class NoSuchDate"},
           {"06 Nov 1994 24:00 GMT", "class NoSuchTimeOfDay"},
           {"06 Nov 1994 23:60 GMT", "class NoSuchTimeOfDay"},
           {"Sun 06 Nov 1994 08:49:37 GMT", "class ParsingFailure"},
           {"06 Nov 1994 8:49:37 GMT", "class ParsingFailure"},
           {"06 Nov 1994 08:49:37 +100", "class ParsingFailure"},
           {"06 November 1994 08:49:37 GMT", "class ParsingFailure"},
           {"06 Nov 1994 08:49:37 UTC", "class ParsingFailure"},
           {"06 Nov 1994", "class ParsingFailure"},
           {"06 Nov 19945 08:49 GMT", "class ParsingFailure"},
           {"06 Nov 1994 08:49 GMT GMT", "class ParsingFailure"},
           {"06 Nov 1994 08:49 GMT;", "class ParsingFailure"},
           {"06 Nov 1994 08.49 GMT", "class ParsingFailure"},
           {"", "class ParsingFailure"}},
          Time);
}

TEST(TimeLanguageTest, ZonesReachNoFurtherThanADay) {
    const char* const accepted[] = {"+2359", "-2359", "+0059", "-0000", "+0000", "+1400"};
    for (const char* zone : accepted) {
        // The text has the exact form FormatDateTime writes, so the two can be compared as
        // strings. The weekday has to be the true one, or ParseTime would throw WrongDayOfWeek.
        const std::string text = "Sat, 01 Jan 2000 00:00:00 " + std::string(zone);
        SCOPED_TRACE(text);
        const DateTime value = ParseTime(text);
        const std::string written(FormatDateTime(value).view());
        // Minus zero is stored as plain zero, so its sign is lost and it comes back as "+0000".
        EXPECT_EQ(written,
                  zone == std::string_view("-0000") ? "Sat, 01 Jan 2000 00:00:00 +0000" : text);
        const DateTime back = ParseTime(written);
        EXPECT_EQ(back.date, value.date);
        EXPECT_EQ(back.time, value.time);
        EXPECT_EQ(back.zone.seconds, value.zone.seconds);
        EXPECT_EQ(back.ToMicrosecondsSinceEpoch(), value.ToMicrosecondsSinceEpoch());
    }
    // Each breaks at least one limit: "+2400" the 23 hours, "+0060" the 59 minutes, "+9960" both.
    const char* const refused[] = {"+2400", "+0060", "+9960", "-2400", "-0060", "+9999"};
    for (const char* zone : refused) {
        const std::string text = "1 Jan 2000 00:00 " + std::string(zone);
        SCOPED_TRACE(text);
        EXPECT_EQ(Time(text), "class ParsingFailure");
        // Having a zone to fall back on does not excuse a malformed one in the text.
        EXPECT_EQ(TimeInUTC(text), "class ParsingFailure");
    }
}

// A zoneless text keeps its clock time, and a military letter counts as no zone. A real zone
// shifts the value, even across a year: 23:00 -0100 on 31 December 1999 is midnight on 1 January
// 2000 in UTC.
TEST(TimeLanguageTest, ReadingInAZone) {
    Check({{"06 Nov 1994 08:49:37", "1994-11-06 08:49:37 0"},
           {"06 Nov 1994 08:49:37 Z", "1994-11-06 08:49:37 0"},
           {"06 Nov 1994 08:49:37 m", "1994-11-06 08:49:37 0"},
           {"Sun, 06 Nov 1994 00:30:00 +0100", "1994-11-05 23:30:00 0"},
           {"31 Dec 1999 23:00 -0100", "2000-01-01 00:00:00 0"},
           {"Mon, 06 Nov 1994 08:49:37", "class WrongDayOfWeek"},
           {"", "class ParsingFailure"}},
          TimeInUTC);
    DateTime value = ParseTimeInZone("06 Nov 1994 08:49:37 GMT", ZoneOffset::FromSeconds(3600));
    EXPECT_EQ(Describe(value), "1994-11-06 09:49:37 3600");
    // The offset is held in seconds and in microseconds, and both must describe the target zone:
    // 3600 * 1'000'000.
    EXPECT_EQ(value.zone.microseconds, 3'600'000'000);
    EXPECT_EQ(Describe(ParseTimeInZone("06 Nov 1994 08:49:37", ZoneOffset::FromSeconds(-60))),
              "1994-11-06 08:49:37 -60");
}

// The date must be the whole text, so a time after it is refused, as is a date without a day.
TEST(TimeLanguageTest, DatesAlone) {
    Check({{"Sun, 06 Nov 1994", "1994-11-06"},
           {"6 nov 94", "1994-11-06"},
           {"29 Feb 2000", "2000-02-29"},
           {"Mon, 06 Nov 1994", "class WrongDayOfWeek"},
           {"29 Feb 1900", "class NoSuchDate"},
           {"06 Nov 1994 08:00", "class ParsingFailure"},
           {"Nov 1994", "class ParsingFailure"},
           {"", "class ParsingFailure"}},
          DateOf);
}

// A one-digit hour is accepted here, though the date-time grammar refuses it; minutes still need
// two digits. "084937" fails because it is a single numeral of six digits, not three numerals.
TEST(TimeLanguageTest, TimesOfDayAlone) {
    Check({{"8:49", "08:49:00"},
           {"08:49:37", "08:49:37"},
           {"23:59:59", "23:59:59"},
           {"084937", "class ParsingFailure"},
           {"08:49 GMT", "class ParsingFailure"},
           {"8:9", "class ParsingFailure"},
           {"23:60", "class NoSuchTimeOfDay"},
           {"24:00:00", "class NoSuchTimeOfDay"},
           {"", "class ParsingFailure"}},
          TimeOfDayOf);
}

TEST(TimeLanguageTest, ReadsBackEveryDateTimeTextItWrites) {
    // Offsets of both signs, some with half hours: 19800 is +0530 and -34200 is -0930.
    const std::int32_t offsets[] = {0, 3600, -18000, 19800, -34200, 50400, -43200};
    // The step is 63 microseconds short of 1000 days, so the values after the first carry a
    // fraction of a second, which the text cannot hold.
    for (TimeInterval t = -2'208'988'800'000'000; t < 253'402'300'799'000'000;
         t += 86'399'999'999'937) {
        for (std::int32_t offset : offsets) {
            DateTime value(t, ZoneOffset::FromSeconds(offset));
            std::string text(FormatDateTime(value).view());
            SCOPED_TRACE(text);
            DateTime back = ParseTime(text);
            EXPECT_EQ(FormatDateTime(back).view(), text);
            // Only whole seconds survive the text. The remainder takes the sign of t, so the
            // fraction is dropped toward zero: -1'500'000 would become -1'000'000.
            EXPECT_EQ(back.ToMicrosecondsSinceEpoch(), t - t % 1'000'000);
            EXPECT_EQ(back.zone.microseconds, value.zone.microseconds);
        }
    }
    EXPECT_EQ(Describe(ParseTime(FormatDateTime(DateTime()).view())), "1970-01-01 00:00:00 0");
}

// Drives the lexer directly, since ParseTime takes its text in one piece. The lambda prints the
// automaton's raw state without the validity checks, so a wrong weekday appears as words in the
// result instead of an exception.
TEST(TimeLanguageTest, ChunkEdgesDoNotChangeTheResult) {
    auto run = [](const GrammarTable& grammar, std::string_view text, std::size_t chunk) {
        return ResultOrMessage([&] {
            TimeAutomaton automaton;
            TimeParser parser(grammar, automaton);
            TimeLexer lexer(parser);
            testing_support::FeedInChunks(lexer, text, chunk);
            const Date& d = automaton.GetDate();
            return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                   std::to_string(d.day) + " " +
                   std::string(FormatTimeOfDay(automaton.GetTimeOfDay()).view()) + " " +
                   std::to_string(automaton.GetZone().seconds) +
                   (automaton.ZoneGiven() ? " zone" : "") +
                   (automaton.WeekdayMatches() ? "" : " wrong weekday");
        });
    };
    // Some of these must fail, and must fail alike however they are cut: "November" is too long,
    // "UTC" is unknown and "199412" has too many digits, none of which may be hidden by an edge
    // inside the token.
    const std::pair<const GrammarTable*, const char*> inputs[] = {
        {&GetDateTimeGrammar(), "Sun, 06 Nov 1994 08:49:37 GMT"},
        {&GetDateTimeGrammar(), "Mon,06nov94 08:49:37+0130"},
        {&GetDateTimeGrammar(), "  06 Nov 1994 08:49 -1200  "},
        {&GetDateTimeGrammar(), "06 November 1994 08:49 GMT"},
        {&GetDateTimeGrammar(), "06 Nov 1994 08:49 UTC"},
        {&GetDateTimeGrammar(), "06 Nov 199412 08:49 GMT"},
        {&GetDateGrammar(), "Sun, 06 Nov 1994"},
        {&GetTimeOfDayGrammar(), "8:49:37"},
    };
    for (const auto& [grammar, text] : inputs) {
        std::string whole = run(*grammar, text, testing_support::kWholeInput);
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(text) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(run(*grammar, text, chunk), whole);
        }
    }
    // The loop only compares runs with each other, so one result is also spelled out. Here "94"
    // becomes 1994, +0130 is 3600 + 30 * 60 = 5400, and the day was a Sunday, not a Monday.
    EXPECT_EQ(run(GetDateTimeGrammar(), "Mon,06nov94 08:49:37+0130", 1),
              "1994-11-6 08:49:37 5400 zone wrong weekday");
}
