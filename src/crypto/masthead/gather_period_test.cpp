/*
 * Feeds header values to a MastheadPeriodMaker in chunks of several sizes and checks the period it
 * writes to its slot. The cases cover each word of the table, near misses and values too long for
 * the buffer.
 */
#include "crypto/masthead/gather_period.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/chunked_feed.h"

namespace {

TEST(MastheadPeriodMaker, ReadsEachWordIgnoringCaseAndDefaultsToOneDay) {
    struct Case {
        std::string value;
        TimeInterval expected;
    };
    const std::vector<Case> cases = {
        {"day", 86'400'000'000},
        {"Eight Hours", 28'800'000'000},
        {"fifteen minutes", 900'000'000},
        {"half day", 43'200'000'000},
        {"HALF HOUR", 1'800'000'000},
        {"hour", 3'600'000'000},
        {"month", 2'592'000'000'000},
        {"two days", 172'800'000'000},
        {"two months", 5'184'000'000'000},
        {"Two Weeks", 1'209'600'000'000},
        {"week", 604'800'000'000},
        // Not a word of the table: one day.
        {"fortnight", 86'400'000'000},
        {"", 86'400'000'000},
        {" day", 86'400'000'000},
        {"hour ", 86'400'000'000},
        {"weeks", 86'400'000'000},
        // Cut at 16 bytes, which leaves no word.
        {"fifteen minutes and more", 86'400'000'000},
        {"fifteen minutesX", 86'400'000'000},
    };
    for (const Case& row : cases) {
        // The chunk size must not change the result, as a word may be split anywhere between two
        // Receive calls.
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE("\"" + row.value + "\" chunk " + std::to_string(chunk));
            // No case expects -1, so a slot that was never written fails the check.
            TimeInterval slot = -1;
            MastheadPeriodMaker maker;
            maker.SetTarget(slot);
            testing_support::FeedInChunks(maker, row.value, chunk);
            EXPECT_EQ(slot, row.expected);
        }
    }
}

// Start has to drop the three bytes of the first stream. Were they kept, the second would read
// "twoweek", name no word and give 86,400,000,000 instead of a week.
TEST(MastheadPeriodMaker, SecondStreamStartsFromAnEmptyBuffer) {
    TimeInterval slot = 0;
    MastheadPeriodMaker maker;
    maker.SetTarget(slot);
    testing_support::FeedInChunks(maker, "two", 1);
    testing_support::FeedInChunks(maker, "week", 1);
    EXPECT_EQ(slot, 604'800'000'000);
}

}  // namespace
