/*
 * Checks lookup and the sortedness test on one small table whose names cover the empty name, a
 * shared prefix, both letter cases and bytes above ASCII. Expected results are addresses inside
 * that table, which shows that a lookup points at the caller's entry and not at a copy.
 */
#include "model/utility/sorted_name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr NamedValue<int> kTable[] = {
    {"", 1}, {"A", 2}, {"AB", 3}, {"Ab", 4}, {"B", 5}, {"a", 6}, {"\xc3\xa9", 7},
};
// The binary search relies on this order, so a misplaced entry stops the build.
static_assert(IsSortedNameTable<int>(kTable));

}  // namespace

TEST(SortedNameTableTest, FindsExactNamesOnly) {
    struct Row {
        std::string name;
        const int* expected;
    };
    // The misses end the search in different places: "b" lands on the entry after it, "\xff" runs
    // off the end, and "A" with a NUL lands on "AB", where the name comparison rejects it.
    const std::vector<Row> rows = {
        {"", &kTable[0].value},
        {"A", &kTable[1].value},
        {"AB", &kTable[2].value},
        {"Ab", &kTable[3].value},
        {"B", &kTable[4].value},
        {"a", &kTable[5].value},
        {"\xc3\xa9", &kTable[6].value},
        {"b", nullptr},
        {"ABC", nullptr},
        {"aB", nullptr},
        {"\xc3", nullptr},
        {"\xff", nullptr},
        {std::string("A\0", 2), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LookupSortedNameTable<int>(kTable, row.name), row.expected);
    }
    EXPECT_EQ(LookupSortedNameTable<int>({}, "A"), nullptr);
}

TEST(SortedNameTableTest, SortednessIsCheckedOnUnsignedBytes) {
    // As unsigned bytes 0xC3 is 195 and "a" is 97, so this order is wrong; signed bytes would make
    // it look right.
    constexpr NamedValue<int> highByteFirst[] = {{"\xc3\xa9", 1}, {"a", 2}};
    EXPECT_FALSE(IsSortedNameTable<int>(highByteFirst));
}
