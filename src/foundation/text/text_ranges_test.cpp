/*
 * Table-driven checks of slicing and backward searching over short fixed texts. Each row runs
 * under a trace that names it, so a failure points at its row.
 */
#include "foundation/text/text_ranges.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextRangesTest, SliceRangeGivesTheNullRangeForOffsetsOutsideTheText) {
    const std::string_view text = "abcdef";
    struct Case {
        std::size_t start;
        std::size_t end;
        const char* slice;  // null for the null range
    };
    const Case cases[] = {
        {1, 3, "bc"},    {2, 6, "cdef"},  {0, 0, ""},      {6, 6, ""},
        {2, 1, nullptr}, {0, 7, nullptr}, {7, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        const std::string_view slice = SliceRange(text, c.start, c.end);
        // An empty slice alone would not tell a refused request from a valid one: {6, 6} is empty
        // but points at the end of the text, while {7, 7} has null data.
        if (c.slice == nullptr) {
            EXPECT_EQ(slice.data(), nullptr);
            EXPECT_TRUE(slice.empty());
        } else {
            EXPECT_EQ(slice, c.slice);
            EXPECT_EQ(slice.data(), text.data() + c.start);
        }
    }
}

TEST(TextRangesTest, FindLastOfLooksBackFromTheStart) {
    const std::string_view path = "C:/dir\\sub/name.txt";
    struct Case {
        const char* what;
        std::string_view text;
        std::string_view set;
        std::uint32_t start;
        std::uint32_t maxSetLength;
        std::int32_t offset;
    };
    // In the path the slashes stand at 2 and 10 and the backslash at 6. A start of 10 still finds
    // 10, since the start itself is searched, while 9 falls back to 6. Cutting the set to one byte
    // makes the order of its bytes matter.
    const Case cases[] = {
        {"whole text", path, "/\\", kWholeRange, kWholeRange, 10},
        {"start beyond the text", path, "/\\", 1000, kWholeRange, 10},
        {"start on a match", path, "/\\", 10, kWholeRange, 10},
        {"start before the last match", path, "/\\", 9, kWholeRange, 6},
        {"set cut to its first byte", path, "/\\", kWholeRange, 1, 10},
        {"set cut to nothing", path, "/\\", kWholeRange, 0, -1},
        {"set cut to the backslash", path, "\\/", kWholeRange, 1, 6},
        {"no match", path, "#", kWholeRange, kWholeRange, -1},
        {"empty text", "", "/", kWholeRange, kWholeRange, -1},
        {"empty set", path, "", kWholeRange, kWholeRange, -1},
        {"first byte", path, "C", 0, kWholeRange, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindLastOf(c.text, c.set, c.start, c.maxSetLength), c.offset);
    }
}

}  // namespace
