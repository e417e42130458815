/*
 * Checks the positional reader against fixed expectations and compares ParseTime with
 * ParseTimeWithGrammar over many texts, where both must give the same value or fail with the same
 * exception type. Results are turned into strings first, so that values and failures can be
 * compared alike and a mismatch prints readably. The texts come from a seeded generator, from
 * single-byte changes to some of its output, and from products of boundary values.
 */
#include "foundation/grammar/common_date_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/grammar/time_language.h"
#include "foundation/grammar/time_parser.h"

namespace {

// Every field as stored, so that values that format alike still differ.
std::string Describe(const DateTime& value) {
    return std::to_string(value.date.year) + "-" + std::to_string(value.date.month) + "-" +
           std::to_string(value.date.day) + " " + std::to_string(value.time.hour) + ":" +
           std::to_string(value.time.minute) + ":" + std::to_string(value.time.second) + " " +
           std::to_string(value.zone.seconds) + " " + std::to_string(value.zone.microseconds);
}

// The value, or the type name of what was thrown.
std::string Outcome(const std::function<DateTime()>& parse) {
    // Failures are compared by type alone, so two parsers may word their messages differently and
    // still agree. Something thrown that does not derive from std::exception passes through and
    // fails the test.
    try {
        return Describe(parse());
    } catch (const std::exception& e) {
        return ExceptionTypeName(e);
    }
}

std::string Scanned(std::string_view text) {
    const std::optional<DateTime> value = ScanCommonDateTime(text);
    // The placeholder cannot be mistaken for a value, because Describe starts with the digits of
    // the year.
    return value ? Describe(*value) : "handed over";
}

std::string Padded(int value, std::size_t width) {
    const std::string digits = std::to_string(value);
    // The min keeps the unsigned subtraction from wrapping when the number is wider than asked: 7
    // in width 2 gives "07", while 123 in width 2 stays "123".
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The zone is the number that its four digits spell, not a count of minutes: 530 is written "0530"
// and means five and a half hours. The date must be valid, as its month indexes kMonths and its
// weekday is computed.
std::string Text(const Date& date, int hour, int minute, int second, char sign, int zone) {
    return std::string(GetDayOfWeekAbbreviation(static_cast<unsigned>(date.DayOfWeek()))) + ", " +
           Padded(date.day, 2) + " " + kMonths[date.month - 1] + " " +
           Padded(static_cast<int>(date.year), 4) + " " + Padded(hour, 2) + ":" +
           Padded(minute, 2) + ":" + Padded(second, 2) + " " + sign + Padded(zone, 4);
}

// Valid texts of the common shape over the whole range of every field.
std::vector<std::string> GeneratedValidTexts() {
    // The fixed seed repeats the same random sequence on each run of a build, so a failing text
    // turns up again.
    std::mt19937 random(20261217);
    auto in = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) {
        Date date;
        date.year = static_cast<std::uint32_t>(in(0, 9999));
        date.month = in(1, 12);
        // The day is drawn last because its upper limit depends on the month and, for February, on
        // the year.
        date.day = static_cast<std::uint8_t>(in(1, DaysInMonth(date.month, YearKindOf(date.year))));
        // Hours and minutes of the zone are drawn apart, so the last two digits stay below 60; the
        // largest zone is 23 * 100 + 59 = 2359.
        texts.push_back(Text(date, in(0, 23), in(0, 59), in(0, 59), in(0, 1) ? '+' : '-',
                             in(0, 23) * 100 + in(0, 59)));
    }
    return texts;
}

// Each byte replaced, removed or preceded by another: every field perturbed, spacing,
// case and zones broken.
std::vector<std::string> Perturbations(const std::string& text) {
    static const std::string kBytes = "0123456789aAzZtTmMgG ,:+-.\t\r\n;/\x80";
    std::vector<std::string> texts;
    // The loop runs one step past the last byte so that insertion also happens at the end, where
    // there is nothing to replace or remove. With the 32 bytes of kBytes, a text of 31 characters
    // gives 32 * 32 insertions, 31 * 32 replacements and 31 removals, 2047 texts in all. Some
    // replacements put back the same byte and leave the text valid.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        for (char byte : kBytes) {
            std::string inserted = text;
            inserted.insert(i, 1, byte);
            texts.push_back(inserted);
            if (i == text.size()) continue;
            std::string replaced = text;
            replaced[i] = byte;
            texts.push_back(replaced);
        }
        if (i == text.size()) continue;
        std::string removed = text;
        removed.erase(i, 1);
        texts.push_back(removed);
    }
    return texts;
}

void ExpectAgreement(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // A mismatch ends this call at once, leaving the rest of its texts unchecked, but the
        // calling test goes on to its next call.
        ASSERT_EQ(Outcome([&] { return ParseTime(text); }),
                  Outcome([&] { return ParseTimeWithGrammar(text); }));
    }
}

struct Case {
    const char* text;
    const char* expected;
};

// The reason serves only as the trace shown with a failure.
struct HandedOver {
    const char* text;
    const char* why;
};

}  // namespace

TEST(CommonDateTimeTest, ReadsTheCommonShape) {
    // The expected strings follow the field order of Describe, ending with the zone in seconds and
    // in microseconds. Among the cases are a leap day, the first and last year, and a negative
    // zone with minutes.
    const Case cases[] = {
        {"Tue, 01 Jan 2019 00:00:00 +0000", "2019-1-1 0:0:0 0 0"},
        {"Tue, 15 Dec 2026 08:20:00 +0000", "2026-12-15 8:20:0 0 0"},
        {"Sun, 06 Nov 1994 08:49:37 -0530", "1994-11-6 8:49:37 -19800 -19800000000"},
        {"Tue, 29 Feb 2000 23:59:59 +2359", "2000-2-29 23:59:59 86340 86340000000"},
        {"Fri, 31 Dec 9999 12:00:00 -0000", "9999-12-31 12:0:0 0 0"},
        {"Sat, 01 Jan 0000 00:00:00 +0100", "0-1-1 0:0:0 3600 3600000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Scanned(c.text), c.expected);
        // The grammar has to give the same value, so the expectation does not rest on the scanner
        // alone.
        EXPECT_EQ(Outcome([&] { return ParseTimeWithGrammar(c.text); }), c.expected);
    }
}

TEST(CommonDateTimeTest, HandsEveryOtherTextToTheGrammar) {
    // Most entries spoil a single property of a readable text. The weekday "Fri" goes with 29 Feb
    // 2019 because 1 March 2019 was a Friday, so a reader that rolled the date over would wrongly
    // accept it.
    const HandedOver cases[] = {
        {"tue, 01 Jan 2019 00:00:00 +0000", "a weekday in another case"},
        {"Tue, 01 JAN 2019 00:00:00 +0000", "a month in another case"},
        {"Tue, 1 Jan 2019 00:00:00 +0000", "a one-digit day"},
        {"Tue,  01 Jan 2019 00:00:00 +0000", "two spaces"},
        {"Tue, 01 Jan 2019 00:00:00 +0000 ", "a trailing space"},
        {"Tue, 01 Jan 2019\t00:00:00 +0000", "a tab"},
        {"01 Jan 2019 00:00:00 +0000", "no weekday"},
        {"Tue, 01 Jan 2019 00:00:00 GMT", "a zone word"},
        {"Tue, 01 Jan 2019 00:00 +0000", "no seconds"},
        {"Tue, 01 Jan 19 00:00:00 +0000", "a two-digit year"},
        {"Wed, 01 Jan 2019 00:00:00 +0000", "the wrong weekday"},
        {"Fri, 29 Feb 2019 00:00:00 +0000", "no such date"},
        {"Tue, 00 Jan 2019 00:00:00 +0000", "day 0"},
        {"Tue, 01 Jan 2019 24:00:00 +0000", "hour 24"},
        {"Tue, 01 Jan 2019 00:60:00 +0000", "minute 60"},
        {"Tue, 01 Jan 2019 00:00:60 +0000", "second 60"},
        {"Tue, 01 Jan 2019 00:00:00 +2400", "a zone of 24 hours"},
        {"Tue, 01 Jan 2019 00:00:00 +9960", "a zone of 60 minutes"},
        {"Tue, 01 Jan 2019 00:00:00 -0060", "a negative zone of 60 minutes"},
        {"Tue, 01 Jan 2019 00:00:00 *0000", "no zone sign"},
        {"Tue, 01 Jan 2019 00:00:00 +00a0", "a letter in the zone"},
        {"", "nothing"},
    };
    for (const HandedOver& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Scanned(c.text), "handed over");
    }
}

TEST(CommonDateTimeTest, AgreesWithTheGrammarOnGeneratedTexts) {
    const std::vector<std::string> valid = GeneratedValidTexts();
    ExpectAgreement(valid);
    // Every hundredth text is enough here: 20 texts with 2047 changes each already make 40940
    // comparisons.
    for (std::size_t i = 0; i < valid.size(); i += 100) ExpectAgreement(Perturbations(valid[i]));
}

TEST(CommonDateTimeTest, AgreesWithTheGrammarAtTheBoundaries) {
    std::vector<std::string> texts;
    // Years, months, days and weekdays are combined in full, 7 * 12 * 8 * 7 = 4704 texts. A date
    // that exists matches one of its seven weekdays, and the other six must be treated alike by
    // both parsers. 1900 and 2100 have no 29 February, while 2000 and 2004 do.
    const char* const days[] = {"00", "01", "28", "29", "30", "31", "32", "99"};
    const char* const years[] = {"0000", "1900", "1970", "2000", "2004", "2100", "9999"};
    const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (const char* year : years) {
        for (const char* month : kMonths) {
            for (const char* day : days) {
                for (const char* weekday : weekdays) {
                    texts.push_back(std::string(weekday) + ", " + day + " " + month + " " + year +
                                    " 12:00:00 +0000");
                }
            }
        }
    }
    const char* const clocks[] = {"00:00:00", "23:59:59", "24:00:00", "23:60:00",
                                  "23:59:60", "99:99:99", "00:00:0a"};
    // The list holds zones just inside and outside the limits, zone words, and offsets one digit
    // short or long. Date and weekday stay valid, so only the clock and the zone decide the
    // outcome.
    const char* const zones[] = {"+0000", "-0000", "+2359", "-2359", "+2400", "-2400",
                                 "+0060", "-0060", "+9960", "+9999", "-9999", "+0959",
                                 "GMT",   "gmt",   "Z",     "+000",  "+00000"};
    for (const char* clock : clocks) {
        for (const char* zone : zones) {
            texts.push_back(std::string("Tue, 01 Jan 2019 ") + clock + " " + zone);
        }
    }
    ExpectAgreement(texts);
}
