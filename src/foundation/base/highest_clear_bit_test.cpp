/*
 * Runs the bit search over masks that include both ends of its range and the full mask.
 */
#include "foundation/base/highest_clear_bit.h"

#include <gtest/gtest.h>

namespace {

TEST(HighestClearBitTest, FindsTheMostSignificantZeroBit) {
    struct Case {
        std::uint32_t mask;
        unsigned index;
    };
    // 0xFFFFFFF5 ends in 0101, so bits 3 and 1 are clear and the higher one, 3, wins.
    const Case cases[] = {
        {0xFFFFFFFFu, 32}, {0x7FFFFFFFu, 31}, {0xFFFFFFFEu, 0},  {0x00000000u, 31},
        {0xFF7FFFFFu, 23}, {0xFFFF00FFu, 15}, {0x80000000u, 30}, {0xFFFFFFF5u, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FindHighestClearBit(c.mask), c.index);
    }
}

}  // namespace
