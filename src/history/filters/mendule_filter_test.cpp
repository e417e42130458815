/*
 * Checks how option values end up in a filter: splitting into lists, activation, the include flags
 * and the cut-off in days. A table of setter and accessor pairs runs the same splitting cases over
 * the six text lists and confirms that a setter fills no list but its own. The cut-off tests allow
 * for a moving clock by comparing against times read around the call.
 */
#include "history/filters/mendule_filter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Setter = void (MenduleFilter::*)(std::string_view);
using Accessor = const std::vector<std::string>& (MenduleFilter::*)() const;

// Member pointers let one loop drive a setter together with the accessor that must show its
// effect; the option text only labels failures.
struct ValueList {
    const char* option;
    Setter set;
    Accessor get;
};

const ValueList kLists[] = {
    {"-fsource", &MenduleFilter::SetSources, &MenduleFilter::Sources},
    {"-fsourceid", &MenduleFilter::SetSourceIds, &MenduleFilter::SourceIds},
    {"-fcve", &MenduleFilter::SetCveIds, &MenduleFilter::CveIds},
    {"-fcategory", &MenduleFilter::SetCategories, &MenduleFilter::Categories},
    {"-fseverity", &MenduleFilter::SetSeverities, &MenduleFilter::Severities},
    {"-fproduct", &MenduleFilter::SetProducts, &MenduleFilter::Products},
};

// Every list that a setter does not name stays empty.
void ExpectOnlyListFilled(const MenduleFilter& filter, Accessor filled) {
    for (const ValueList& list : kLists) {
        if (list.get != filled) {
            EXPECT_THAT((filter.*list.get)(), IsEmpty()) << list.option;
        }
    }
}

TEST(MenduleFilter, NewFilterIsInactiveAndEmpty) {
    const MenduleFilter filter;
    EXPECT_FALSE(filter.IsActive());
    // A null accessor equals no table entry, so here each list must be empty.
    ExpectOnlyListFilled(filter, nullptr);
    EXPECT_FALSE(filter.IncludeCorrupt());
    EXPECT_FALSE(filter.IncludeSuperseded());
    EXPECT_FALSE(filter.ModifiedSince().has_value());
}

TEST(MenduleFilter, OptionValuesSplitAtCommasIntoTrimmedPieces) {
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    // Trimming touches only the ends of a piece, so "c d ;e" keeps its inner spaces and semicolon.
    // Values without a usable piece, such as ",", leave the list empty but still activate the
    // filter.
    const Case cases[] = {
        {"Critical, Important", {"Critical", "Important"}},
        {",", {}},
        {"", {}},
        {" \t\r\n", {}},
        {" a ,\tb\r\n,, c d ;e", {"a", "b", "c d ;e"}},
        {"x,x", {"x", "x"}},
    };
    for (const ValueList& list : kLists) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(list.option) + " \"" + row.value + "\"");
            MenduleFilter filter;
            (filter.*list.set)(row.value);
            EXPECT_TRUE(filter.IsActive());
            EXPECT_THAT((filter.*list.get)(), ElementsAreArray(row.expected));
            ExpectOnlyListFilled(filter, list.get);
        }
    }
}

TEST(MenduleFilter, OptionGivenTwiceAppendsInOrder) {
    MenduleFilter filter;
    filter.SetCveIds("CVE-1, CVE-2");
    filter.SetCveIds("CVE-2");
    EXPECT_THAT(filter.CveIds(), ElementsAre("CVE-1", "CVE-2", "CVE-2"));
}

TEST(MenduleFilter, IncludeFlagsActivateTheFilter) {
    MenduleFilter corrupt;
    corrupt.SetIncludeCorrupt();
    EXPECT_TRUE(corrupt.IsActive());
    EXPECT_TRUE(corrupt.IncludeCorrupt());
    EXPECT_FALSE(corrupt.IncludeSuperseded());

    MenduleFilter superseded;
    superseded.SetIncludeSuperseded();
    EXPECT_TRUE(superseded.IsActive());
    EXPECT_TRUE(superseded.IncludeSuperseded());
    EXPECT_FALSE(superseded.IncludeCorrupt());
}

TEST(MenduleFilter, DaysSetTheCutOffThatManyDaysBeforeNow) {
    struct Case {
        std::int64_t days;
    };
    // A negative count puts the cut-off in the future: -2 means two days from now.
    for (const Case row : {Case{0}, Case{1}, Case{30000}, Case{-2}}) {
        SCOPED_TRACE(row.days);
        // The two clock readings enclose the one inside SetDays. Adding the days back to the
        // cut-off must therefore land between them, ends included, as the clock may not have
        // moved.
        const DateTime before = DateTime::CurrentUTC();
        MenduleFilter filter;
        filter.SetDays(row.days);
        const DateTime after = DateTime::CurrentUTC();

        EXPECT_TRUE(filter.IsActive());
        ASSERT_TRUE(filter.ModifiedSince().has_value());
        const DateTime cutOff = filter.ModifiedSince()->PlusSeconds(row.days * 86'400);
        EXPECT_FALSE(cutOff < before);
        EXPECT_FALSE(after < cutOff);
    }
}

TEST(MenduleFilter, DayCountsBeyondTheCalendarHoldTheCutOffAtItsEnds) {
    const DateTime now = DateTime::CurrentUTC();
    MenduleFilter longAgo;
    // Multiplying this count by 86400 would overflow, so the filter has to limit it first; the
    // cut-off must still come out before year 1.
    longAgo.SetDays(std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(longAgo.ModifiedSince().has_value());
    EXPECT_TRUE(*longAgo.ModifiedSince() < DateTime(Date{1, 1, 1}, TimeOfDay{}, ZoneOffset{}));

    MenduleFilter farAhead;
    farAhead.SetDays(std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(farAhead.ModifiedSince().has_value());
    // A million years is about 3.15e13 seconds, which fits 64 bits, and the cut-off must lie even
    // further ahead.
    EXPECT_TRUE(now.PlusSeconds(std::int64_t{1'000'000} * 365 * 86'400) <
                *farAhead.ModifiedSince());
}

}  // namespace
