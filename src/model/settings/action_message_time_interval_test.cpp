/*
 * Checks the interval choices against a separately written table, then the fallbacks for inputs
 * that match no choice, the failures for keys out of range, and the reading of XML durations.
 * Cases run in loops, with SCOPED_TRACE naming the one that failed.
 */
#include "model/settings/action_message_time_interval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/debuggable_exception.h"
#include "foundation/log/requirement.h"
#include "testing/result_or_message.h"

namespace {

struct Choice {
    std::int32_t key;
    const char* name;
    TimeInterval interval;
    const char* relevance;
};

// The values are spelled out in microseconds instead of being computed from units, so a mistake in
// the production constants can't repeat itself here. A deliberate change to a choice has to be
// made in both tables.
constexpr Choice kChoices[] = {
    {0, "1 minute", 60'000'000, "minute"},          {1, "2 minutes", 120'000'000, " 2 * minute"},
    {2, "3 minutes", 180'000'000, " 3 * minute"},   {3, "4 minutes", 240'000'000, " 4 * minute"},
    {4, "5 minutes", 300'000'000, " 5 * minute"},   {5, "10 minutes", 600'000'000, "10 * minute"},
    {6, "15 minutes", 900'000'000, "15 * minute"},  {7, "30 minutes", 1'800'000'000, "30 * minute"},
    {8, "1 hour", 3'600'000'000, "hour"},           {9, "2 hours", 7'200'000'000, " 2 * hour"},
    {10, "4 hours", 14'400'000'000, " 4 * hour"},   {11, "6 hours", 21'600'000'000, " 6 * hour"},
    {12, "8 hours", 28'800'000'000, " 8 * hour"},   {13, "12 hours", 43'200'000'000, "12 * hour"},
    {14, "1 day", 86'400'000'000, "day"},           {15, "2 days", 172'800'000'000, " 2 * day"},
    {16, "3 days", 259'200'000'000, " 3 * day"},    {17, "5 days", 432'000'000'000, " 5 * day"},
    {18, "7 days", 604'800'000'000, " 7 * day"},    {19, "15 days", 1'296'000'000'000, "15 * day"},
    {20, "30 days", 2'592'000'000'000, "30 * day"},
};

using testing_support::ResultOrMessage;

}  // namespace

TEST(ActionMessageTimeIntervalTest, EveryChoiceMapsBothWays) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetActionMessageTimeIntervalName(c.key), c.name);
        EXPECT_EQ(ActionMessageTimeIntervalText(c.key), c.relevance);
        EXPECT_EQ(ActionMessageTimeIntervalToTimeInterval(c.key), c.interval);
        // The reverse lookups return the original key only while no two rows share an interval or
        // a name.
        EXPECT_EQ(ActionMessageTimeIntervalFromTimeInterval(c.interval), c.key);
        EXPECT_EQ(ActionMessageTimeIntervalFromName(c.name), c.key);
    }
}

TEST(ActionMessageTimeIntervalTest, LookupsWithoutAnExactChoiceGiveTheFirstKey) {
    struct IntervalCase {
        const char* name;
        TimeInterval interval;
        std::int32_t key;
    };
    // None of these equals a choice. 45 minutes lies between two rows, and a day plus one
    // microsecond shows that there is no rounding or tolerance.
    const IntervalCase intervals[] = {
        {"45 minutes", 2'700'000'000, 0},
        {"one microsecond over a day", 86'400'000'001, 0},
        {"negative minute", -60'000'000, 0},
        {"zero", 0, 0},
    };
    for (const IntervalCase& c : intervals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActionMessageTimeIntervalFromTimeInterval(c.interval), c.key);
    }
    // Near misses in case, plural and trailing whitespace show that names are neither trimmed nor
    // folded.
    for (const char* name : {"1 Day", "1 days", "", "1 minute ", "30 days\n", "0 minutes"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ActionMessageTimeIntervalFromName(name), 0);
    }
    for (std::int32_t key : {-1, 21, 1000}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ActionMessageTimeIntervalToTimeInterval(key), 60'000'000);
    }
}

TEST(ActionMessageTimeIntervalTest, OutOfRangeKeysAreRequirementFailuresForNameAndText) {
    // The nearest invalid keys on either side of the range 0 to 20.
    for (std::int32_t key : {-1, 21}) {
        SCOPED_TRACE(key);
        // The view is copied into a std::string so that a returned name and a failure message can
        // be compared as the same type.
        const std::string name =
            ResultOrMessage([&] { return std::string(GetActionMessageTimeIntervalName(key)); });
        const std::string text =
            ResultOrMessage([&] { return std::string(ActionMessageTimeIntervalText(key)); });
        for (const std::string& message : {name, text}) {
            // The prefix carries only the last component of the source path given to the
            // requirement, and the ending is the expression text passed with it. The middle is
            // left unchecked, so the test doesn't depend on a line number.
            EXPECT_TRUE(message.starts_with("Requirement failure at ActionMessageTimeInterval: "))
                << message;
            EXPECT_TRUE(message.ends_with("(false)")) << message;
        }
    }
}

TEST(ActionMessageTimeIntervalTest, ElementsReadAsDurations) {
    struct Case {
        const char* text;
        const char* outcome;
    };
    // PT120S is 120'000'000 microseconds and so key 1, while P1DT1S is one second past key 14 and
    // falls back to 0. An outcome of "0" is an exact match only for PT1M; for PT45M, P1DT1S and
    // -P1D it is the fallback. Malformed and empty texts give the parser's message instead of a
    // key.
    const Case cases[] = {
        {"PT1M", "0"},
        {"PT15M", "6"},
        {"PT1H", "8"},
        {"P1D", "14"},
        {"PT24H", "14"},
        {"P30D", "20"},
        {"PT45M", "0"},
        {"PT120S", "1"},
        {"P1DT1S", "0"},
        {"-P1D", "0"},
        {"1 day", "Could not convert XMLDuration to TimeInterval"},
        {"", "Could not convert XMLDuration to TimeInterval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The reader uses only the element's text, so the element name has no effect on the
        // outcome.
        XMLElement element("ReapplyInterval");
        element.AppendText(c.text);
        EXPECT_EQ(ResultOrMessage([&] {
                      return std::to_string(ReadActionMessageTimeIntervalElement(element));
                  }),
                  c.outcome);
    }
}
