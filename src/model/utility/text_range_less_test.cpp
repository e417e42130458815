#include "model/utility/text_range_less.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(TextRangeLessTest, OrdersIgnoringAsciiCaseWithTheEmptyTextFirst) {
    struct Row {
        std::string a;
        std::string b;
        bool aBeforeB;
        bool bBeforeA;
    };
    const std::vector<Row> rows = {
        {"", "", false, false},
        {"", "a", true, false},
        {"", "\x01", true, false},
        {"Site", "sITE", false, false},
        {"apple", "Banana", true, false},
        {"Apple", "banana", true, false},
        {"ab", "ABC", true, false},
        {"Z", "a", false, true},
        // Bytes from 0x80 up sort above ASCII and are not folded.
        {"z", "\xc3\xa9", true, false},
        {"\xc3\x89", "\xc3\xa9", true, false},
        // "_" lies between the capitals and the small letters; folding to small letters
        // puts it before both.
        {"_", "A", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + " / " + row.b);
        EXPECT_EQ(TextRangeLess(row.a, row.b), row.aBeforeB);
        EXPECT_EQ(TextRangeLess(row.b, row.a), row.bBeforeA);
    }
}

TEST(TextRangeLessTest, KeysMapsByNameWhateverTheCase) {
    std::map<std::string, int, TextRangeLessOrder> sites;
    sites["BES Support"] = 1;
    sites["bes support"] = 2;
    sites[""] = 3;
    EXPECT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites.begin()->first, "");
    EXPECT_EQ(sites.find(std::string_view("BES SUPPORT"))->second, 2);
}
