/*
 * Checks the decimal text of IDs and the numeric order that sets and maps give them.
 */
#include "propagation/actionrecord/action_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ActionIDTest, JoinsIDsInAscendingOrder) {
    const struct {
        const char* label;
        ActionIDSet ids;
        const char* separator;
        const char* text;
    } cases[] = {
        {"empty set", {}, ",", ""},
        {"one ID", {ActionID{0}}, ",", "0"},
        {"sorted with a long separator",
         {ActionID{30}, ActionID{4}, ActionID{12}},
         ", ",
         "4, 12, 30"},
        {"largest ID", {ActionID{4294967295u}, ActionID{1}}, "|", "1|4294967295"},
    };
    // Numeric order gives 4, 12, 30, where ordering by text would put 4 last.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(JoinActionIDs(row.ids, row.separator), row.text);
    }
}

// The keys go in as 9, 2, 100 and come out ascending; text order would put 100 first.
TEST(ActionIDTest, CollectsTheKeysOfAMemberMap) {
    const std::map<ActionID, std::string> members = {
        {ActionID{9}, "nine"}, {ActionID{2}, "two"}, {ActionID{100}, "hundred"}};
    EXPECT_EQ(JoinActionIDs(CollectActionIDs(members), " "), "2 9 100");
    EXPECT_EQ(FormatActionID(ActionID{4096}), "4096");
}

}  // namespace
