/*
 * Checks the schedule clauses against exact texts, with the daily window and weekdays in one table
 * and the start and end moments in another. Small factories return changes that set a value
 * together with its flag, so a row for a setting not in force writes the field directly. The
 * expected moments rest on the test action's issue time, Tue, 03 Mar 2015 08:05:09.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::ActionChange;
using testing_support::ExpectClauses;

// The two prefixes differ only in the comparison; rows append the bracketed hour and minute sum.
const std::string kAfter = "(now - local time \"1 jan 1970 00:00:00\") mod day >= ";
const std::string kBefore = "(now - local time \"1 jan 1970 00:00:00\") mod day <= ";

// Captures the times by value, since the returned change runs after this call has ended.
ActionChange Window(TimeOfDay start, TimeOfDay end) {
    return [start, end](Action& a) {
        a.Settings.HasTimeRange = true;
        a.Settings.TimeRangeStart = start;
        a.Settings.TimeRangeEnd = end;
    };
}

ActionChange Days(std::set<std::int32_t> days) {
    return [days](Action& a) {
        a.Settings.HasDayOfWeekConstraint = true;
        a.Settings.DaysOfWeek = days;
    };
}

// Applies the two changes in turn; they touch separate fields, so their order does not matter.
ActionChange WindowAndDays(TimeOfDay start, TimeOfDay end, std::set<std::int32_t> days) {
    return [=](Action& a) {
        Window(start, end)(a);
        Days(days)(a);
    };
}

// The rows sit on the edges of the window rule: 23:59 against 23:58 at the end of the day, and
// equal times against an end one second earlier. That last pair prints the same numbers and
// differs only in AND and OR.
TEST(ScheduleClauses, TimeWindowAndWeekdays) {
    ExpectClauses({
        {"whole day, seconds ignored", MakeTimeWindowRelevance, Window({0, 0, 30}, {23, 59, 45}),
         "true"},
        {"to 23:58", MakeTimeWindowRelevance, Window({0, 0, 0}, {23, 58, 0}),
         "(" + kAfter + "(0 * hour + 0 * minute)) AND (" + kBefore + "(23 * hour + 58 * minute))"},
        {"equal start and end", MakeTimeWindowRelevance, Window({9, 5, 0}, {9, 5, 0}),
         "(" + kAfter + "(9 * hour + 5 * minute)) AND (" + kBefore + "(9 * hour + 5 * minute))"},
        {"end a second before the start", MakeTimeWindowRelevance, Window({9, 5, 1}, {9, 5, 0}),
         "(" + kAfter + "(9 * hour + 5 * minute)) OR (" + kBefore + "(9 * hour + 5 * minute))"},
        {"range not in force", MakeTimeWindowRelevance,
         [](Action& a) {
             // Only the start is set and HasTimeRange is left alone, so 22:30 must not appear in
             // the result.
             a.Settings.TimeRangeStart = {22, 30, 0};
         },
         "true"},
        {"empty day set", MakeTimeWindowRelevance, Days({}), "true"},
        {"days alone, in index order", MakeTimeWindowRelevance, Days({3, 1}),
         "\"MonWed\" contains first 3 of (now as string)"},
        {"every day", MakeTimeWindowRelevance, Days({6, 5, 4, 3, 2, 1, 0}),
         "\"SunMonTueWedThuFriSat\" contains first 3 of (now as string)"},
        {"window across midnight and days", MakeTimeWindowRelevance,
         WindowAndDays({22, 30, 0}, {6, 0, 0}, {1, 3, 5}),
         "((" + kAfter + "(22 * hour + 30 * minute)) OR (" + kBefore +
             "(6 * hour + 0 * minute))) AND (\"MonWedFri\" contains first 3 of (now as string))"},
    });
}

// Covers both absent moments and the arithmetic on offsets, which are in microseconds.
TEST(ScheduleClauses, StartAndEndMoments) {
    ExpectClauses({
        {"no start", MakeStartTimeRelevance, nullptr, "true"},
        {"no end", MakeEndTimeRelevance, nullptr, "true"},
        {"negative offset truncated toward zero", MakeStartTimeRelevance,
         [](Action& a) {
             a.Settings.HasStartTime = true;
             // This is 1.999999 seconds back. Dropping the fraction leaves one second, so 08:05:09
             // becomes 08:05:08; rounding down would give 08:05:07.
             a.Settings.StartDateTimeOffset = -1'999'999;
         },
         "apparent registration server time > local time \"Tue, 03 Mar 2015 08:05:08\""},
        {"hours carry into the next day", MakeEndTimeRelevance,
         [](Action& a) {
             a.Settings.HasEndTime = true;
             // 57,600 seconds are 16 hours, and 08:05:09 plus 16 hours is 00:05:09 on the next
             // day, so the weekday and the date must change too.
             a.Settings.EndDateTimeOffset = 57'600'000'000;
         },
         "apparent registration server time < local time \"Wed, 04 Mar 2015 00:05:09\""},
    });
}

}  // namespace
