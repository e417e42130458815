/*
 * Checks the subscribe and unsubscribe IDs of sample serial numbers, and one ID's decimal form.
 */
#include "propagation/subscription/subscription_action_ids.h"

#include <gtest/gtest.h>

namespace {

// The rows include both ends of the 24-bit range and a negative number. 0x01000001 loses its top
// byte and so gets the same IDs as serial number 1 would.
TEST(SubscriptionActionIDsTest, KeepTheLow24BitsUnderTheirOwnTopByte) {
    const struct {
        std::int32_t serial;
        std::uint32_t subscribe;
        std::uint32_t unsubscribe;
    } rows[] = {
        {0x12345678, 0x7F345678U, 0x7E345678U}, {0, 0x7F000000U, 0x7E000000U},
        {0x00FFFFFF, 0x7FFFFFFFU, 0x7EFFFFFFU}, {0x01000001, 0x7F000001U, 0x7E000001U},
        {-1, 0x7FFFFFFFU, 0x7EFFFFFFU},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.serial);
        EXPECT_EQ(SubscribeActionID(row.serial).value, row.subscribe);
        EXPECT_EQ(UnsubscribeActionID(row.serial).value, row.unsubscribe);
    }
    EXPECT_EQ(FormatActionID(SubscribeActionID(0x12345678)), "2134136440");
}

}  // namespace
