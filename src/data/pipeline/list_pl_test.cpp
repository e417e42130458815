/*
 * Checks that the list returns items in the order of appending, keeps references to them valid,
 * and can be destroyed at great length.
 */
#include "data/pipeline/list_pl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(ListPLTest, KeepsAppendOrderAndStableItems) {
    ListPL<std::pair<std::string, std::string>> list;
    auto& first = list.Append({"charset", "utf-8"});
    list.Append({"name", "a.txt"});
    EXPECT_EQ(list.Count(), 2u);
    // Written through a reference taken before the second Append, so the cursor finds the change
    // only if the item stayed in place.
    first.second = "us-ascii";

    list.ResetCursor();
    auto* item = list.Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->second, "us-ascii");
    item = list.Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->first, "name");
    EXPECT_EQ(list.Next(), nullptr);
}

// The real check is the destructor at the end of the scope: one nested call per node could exhaust
// the stack.
TEST(ListPLTest, LongListIsFreedWithoutDeepRecursion) {
    ListPL<int> list;
    for (int i = 0; i < 1000000; ++i) list.Append(i);
    EXPECT_EQ(list.Count(), 1000000u);
}
