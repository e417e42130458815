/*
 * Checks sharing through what a caller can observe: equal data pointers mean one common block, and
 * IsUnique shows when a holder has left it. The first two tests cover heap and inline texts on one
 * thread; the last lets several threads drop their holds on one block at once.
 */
#include "foundation/text/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(SharedTextTest, CopiesShareOneHeapBlockAndAppendLeavesTheOthersAlone) {
    const std::string hundred(100, 'h');
    SharedText first{std::string_view(hundred)};
    SharedText second(first);
    EXPECT_EQ(first.view().data(), second.view().data());
    EXPECT_FALSE(first.IsUnique());

    second.Append("!");
    EXPECT_EQ(first.view(), hundred);
    EXPECT_EQ(second.view(), hundred + "!");
    // Append made the second holder leave the common count, so the first is alone again without
    // having been touched.
    EXPECT_TRUE(first.IsUnique());
    EXPECT_TRUE(second.IsUnique());
}

TEST(SharedTextTest, InlineTextsAreCopiedAndClearKeepsTheOtherHoldersText) {
    SharedText first{std::string_view("short")};
    SharedText second(first);
    EXPECT_NE(first.view().data(), second.view().data());

    const std::string long_(80, 'l');
    SharedText third{std::string_view(long_)};
    SharedText fourth(third);
    third.Clear();
    EXPECT_TRUE(third.view().empty());
    EXPECT_EQ(fourth.view(), long_);
    third.Assign("again");
    fourth.AssignText(AutoUString<UTF8>(std::string_view("other")));
    EXPECT_EQ(third.view(), "again");
    EXPECT_EQ(fourth.view(), "other");
}

// Under AddressSanitizer a block freed twice or never freed fails this test.
TEST(SharedTextTest, HoldersOnManyThreadsFreeTheBlockExactlyOnce) {
    const std::string text(200, 's');
    for (int round = 0; round < 20; ++round) {
        std::vector<SharedText> copies;
        SharedText origin{std::string_view(text)};
        // SharedText declares copy operations and no move, so a growing vector copies and destroys
        // its elements, which exercises the count further.
        for (int i = 0; i < 8; ++i) copies.push_back(origin);
        // With the origin gone the eight copies are the only holders, so the block is freed by one
        // of the threads.
        origin.Clear();
        std::vector<std::thread> threads;
        for (SharedText& copy : copies) {
            // Each thread clears a different SharedText, as one object may not be used by two
            // threads at once; the shared string is only read.
            threads.emplace_back([&copy, &text] {
                EXPECT_EQ(copy.view(), text);
                copy.Clear();
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
}
