/*
 * Checks that exact display names give their IDs, and that a different case, a trailing space, an
 * empty name or an unknown name gives 0.
 */
#include "propagation/propertyrelevance/builtin_retrieved_properties.h"

#include <gtest/gtest.h>

namespace {

// The rows for 18 and 20 pin the gap in the numbering.
TEST(BuiltinRetrievedPropertiesTest, NamesMapToTheirIDsByteForByte) {
    const struct {
        const char* name;
        std::int32_t expected;
    } rows[] = {
        {"Computer Name", 0},
        {"OS", 1},
        {"Locked", 4},
        {"Active Directory Path", 12},
        {"IPv6 Address", 16},
        {"Subscribed Sites", 17},
        {"CVN Root Server", 18},
        {"Agent Type", 20},
        {"Computer Type", 24},
        {"subscribed sites", 0},
        {"Subscribed Sites ", 0},
        {"", 0},
        {"Mailbox", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuiltinRetrievedPropertyID(row.name), row.expected);
    }
}

}  // namespace
