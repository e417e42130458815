/*
 * Checks the key order over every pair of a sorted list, then the equivalence of names that differ
 * only in case.
 */
#include "model/customsites/site_owner_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// "alpha" before "Beta" holds only with case ignored, as 'B' is 66 and 'a' 97 in ASCII. The
// smallest id is written as a subtraction because 2147483648 does not fit a 32-bit int.
TEST(SiteOwnerKeyTest, AlternativesFirstThenSignedIdsOrNamesIgnoringCase) {
    // Strictly ascending; every earlier key sorts before every later one.
    const std::vector<SiteOwnerKey> ascending = {
        DatabaseSiteId{-5},
        DatabaseSiteId{0},
        DatabaseSiteId{2147483647},
        CustomSiteName(""),
        CustomSiteName("alpha"),
        CustomSiteName("Beta"),
        CustomSiteName("beta two"),
        OwnerUserId{-2147483647 - 1},
        OwnerUserId{3},
        OwnerComputerId{-1},
        OwnerComputerId{1},
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            // Equal indexes must give false: a strict order never puts a key before itself.
            EXPECT_EQ(SignedIdKeyLess(ascending[i], ascending[j]), i < j);
        }
    }
}

TEST(SiteOwnerKeyTest, NamesDifferingInCaseAreEquivalent) {
    const SiteOwnerKey lower = CustomSiteName("mysite");
    const SiteOwnerKey upper = CustomSiteName("MySite");
    EXPECT_FALSE(SignedIdKeyLess(lower, upper));
    EXPECT_FALSE(SignedIdKeyLess(upper, lower));
}

}  // namespace
