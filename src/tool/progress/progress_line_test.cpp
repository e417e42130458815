/*
 * Checks the progress text against fixed examples, including values outside the normal range and
 * an empty range.
 */
#include "tool/progress/progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, BarFollowsTheFractionTruncated) {
    struct Case {
        double fraction;
        int position;
        bool complete;
    };
    // 0.999 must stay at 99, and 1.5 fills the bar without counting as complete, since only
    // exactly 1.0 does.
    const Case cases[] = {
        {0.0, 0, false},  {0.5, 50, false}, {0.999, 99, false}, {0.0149, 1, false},
        {1.0, 100, true}, {-0.5, 0, false}, {1.5, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(ProgressBarPosition(c.fraction), c.position);
        EXPECT_EQ(IsProgressComplete(c.fraction), c.complete);
    }
}

TEST(ProgressLine, LineShowsBarPercentageAndStatus) {
    EXPECT_EQ(FormatProgressLine("Copying", 50, 0, 100),
              "[" + std::string(20, '#') + std::string(20, '.') + "]  50% Copying");
    EXPECT_EQ(FormatProgressLine("", 10, 0, 10), "[" + std::string(40, '#') + "] 100%");
    // The range 5 to 5 is empty and must show 0%.
    EXPECT_EQ(FormatProgressLine("x", 5, 5, 5), "[" + std::string(40, '.') + "]   0% x");
    // From step 38 the block covers cells 38 and 39, then 0 to 5.
    const std::string marquee = FormatMarqueeLine("Working", 38);
    EXPECT_EQ(marquee, "[######" + std::string(32, '.') + "##] Working");
}

}  // namespace
