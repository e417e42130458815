/*
 * Checks that the copy is independent of its source, that null and empty stay distinct when
 * copied, and that a value can be assigned from its own bytes. The state checks compare addresses,
 * since null and empty views have equal contents.
 */
#include "data/readers/copied_byte_range.h"

#include <gtest/gtest.h>

#include "data/readers/byte_range_operations.h"

TEST(CopiedByteRangeTest, HoldsACopyFollowedByAZeroByte) {
    std::string source = "abc";
    CopiedByteRange copy(source);
    source[0] = 'X';
    EXPECT_EQ(copy.view(), "abc");
    EXPECT_EQ(copy.end()[0], '\0');
    EXPECT_NE(copy.begin(), source.data());
}

TEST(CopiedByteRangeTest, NullEmptyAndHoldingStates) {
    CopiedByteRange null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(CopiedByteRange(null).IsNull());

    for (std::string_view empty : {std::string_view(), std::string_view("x", 0)}) {
        CopiedByteRange value(empty);
        EXPECT_FALSE(value.IsNull());
        EXPECT_EQ(value.begin(), StaticEmptyText());
        EXPECT_EQ(value.begin(), value.end());
        CopiedByteRange copy(value);
        EXPECT_EQ(copy.begin(), StaticEmptyText());
    }

    CopiedByteRange holding("abc");
    holding = null;
    EXPECT_TRUE(holding.IsNull());
}

TEST(CopiedByteRangeTest, AssignmentFromItselfKeepsItsBytes) {
    CopiedByteRange value("abcdef");
    // Through a reference: clang refuses "value = value" as a slip.
    const CopiedByteRange& itself = value;
    // Releasing the old block before copying would read freed memory here.
    value = itself;
    EXPECT_EQ(value.view(), "abcdef");
    // The span covers offsets 2 to 4 of the very block being replaced, and the new block gets its
    // own 0x00 after "cde".
    value = value.view().substr(2, 3);
    EXPECT_EQ(value.view(), "cde");
    EXPECT_EQ(value.end()[0], '\0');
}
