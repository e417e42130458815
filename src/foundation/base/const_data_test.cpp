/*
 * Checks a fixed-capacity text at its limits: 21 bytes fit and a 22nd throws.
 */
#include "foundation/base/const_data.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConstDataTest, HoldsUpToItsCapacityFollowedByTwoZeroBytes) {
    const std::string full(21, '7');
    ConstData<21> data{std::string_view(full)};
    EXPECT_EQ(data.view(), full);
    EXPECT_EQ(data.c_str()[21], '\0');
    EXPECT_EQ(data.c_str()[22], '\0');
    EXPECT_THROW(ConstData<21>{std::string_view(full + "7")}, ConstDataCapacityExceeded);

    const char* text = "abc";
    // An end before the begin counts as length 0, not as a huge wrapped size.
    EXPECT_EQ((ConstData<8>(text + 3, text)).Length(), 0u);
}
