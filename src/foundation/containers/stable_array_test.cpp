/*
 * Uses a 20-byte first block and 4-byte elements, so that blocks 0, 1 and 2 hold 5, 10 and 20
 * elements and 35 elements fill them exactly.
 */
#include "foundation/containers/stable_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(StableArrayTest, SlotsFillDoublingBlocksAndNeverMove) {
    // A char array has no alignment of its own to speak of, and the slots are used as 32-bit
    // integers.
    alignas(std::uint32_t) char first[20];
    StableArray array(4, first, sizeof(first));
    std::vector<std::uint32_t*> slots;
    for (std::uint32_t i = 0; i < 35; ++i) {
        auto* slot = static_cast<std::uint32_t*>(array.AddSlot());
        *slot = i;
        slots.push_back(slot);
    }
    struct Case {
        std::size_t firstIndex;
        std::size_t lastIndex;
        std::size_t block;
    };
    const Case cases[] = {{0, 4, 0}, {5, 14, 1}, {15, 34, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        for (std::size_t i = c.firstIndex; i <= c.lastIndex; ++i)
            EXPECT_EQ(array.BlockOf(i), c.block);
    }
    EXPECT_EQ(slots[0], reinterpret_cast<std::uint32_t*>(first));
    EXPECT_EQ(slots[6], slots[5] + 1);
    // Reads back through At after all the growth; a moved or overlapping slot would show a wrong
    // number.
    for (std::uint32_t i = 0; i < 35; ++i) EXPECT_EQ(*static_cast<std::uint32_t*>(array.At(i)), i);
    // BlockOf only calculates, so it answers for an index whose block is not yet allocated.
    EXPECT_EQ(array.BlockOf(35), 3u);
}

TEST(StableArrayTest, ShrinkKeepsOneBlockOfSpareRoom) {
    alignas(std::uint32_t) char first[20];
    StableArray array(4, first, sizeof(first));
    for (int i = 0; i < 35; ++i) array.AddSlot();
    EXPECT_TRUE(array.IsBlockAllocated(2));

    // Element 10 is not the last one, so the call changes nothing; element 34 is, and is dropped.
    array.ShrinkIfLast(array.At(10));
    EXPECT_EQ(array.Count(), 35u);
    array.ShrinkIfLast(array.At(34));
    EXPECT_EQ(array.Count(), 34u);

    array.Shrink(30);  // 4 left: 2 x 16 / 20 + 1 = 2, so blocks 0 and 1 stay
    EXPECT_TRUE(array.IsBlockAllocated(1));
    EXPECT_FALSE(array.IsBlockAllocated(2));
    // Nothing remains: 0 / 20 + 1 = 1 gives block 0 as the last to keep.
    array.Shrink(4);
    EXPECT_FALSE(array.IsBlockAllocated(1));
    EXPECT_EQ(array.Count(), 0u);
    // The owner's storage outlives the shrinking and is filled again from its start.
    EXPECT_EQ(array.AddSlot(), static_cast<void*>(first));
}
