/*
 * Checks the three outcomes of a bounded search, and that offsets count from the whole text.
 */
#include "model/descriptions/bounded_regex_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedRegexSearchTest, ReportsRunawayMatchingInsteadOfThrowing) {
    const boost::regex runaway("(x+x+)+y");
    // With no "y" to end on, the nested repeats can split the 40 letters in exponentially many
    // ways.
    const std::string subject(40, 'x');
    boost::cmatch match;
    EXPECT_EQ(SearchWithinLimits(runaway, subject, 0, match), SearchOutcome::TooComplex);

    const boost::regex plain("b(c)");
    const std::string text = "abcabc";
    // Starting at 2 skips the "bc" at 1 and finds the one at 4.
    ASSERT_EQ(SearchWithinLimits(plain, text, 2, match), SearchOutcome::Found);
    EXPECT_EQ(match[0].first - text.data(), 4);
    EXPECT_EQ(SearchWithinLimits(plain, text, 5, match), SearchOutcome::NotFound);
}

}  // namespace
