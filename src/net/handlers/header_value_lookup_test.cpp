/*
 * Checks the lookup with two tables: heads where the field is present and heads where it is
 * absent. Both look at the data pointer as well as the text, because a field without a value and a
 * missing field both compare equal to an empty string.
 */
#include "net/handlers/header_value_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindHeaderValueTest, FindsValuesOnlyAtLineStarts) {
    struct Case {
        const char* name;
        // Owned by the row because the returned view points into this string, and the range checks
        // below compare against its storage.
        std::string head;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"field after the status line", "http/1.0 206 x\r\ncontent-range: bytes 0-9/10\r\n\r\n",
         "content-range:", "bytes 0-9/10"},
        {"blanks and tabs before the value", "a\ncontent-range: \t bytes 1-2/3\n",
         "content-range:", "bytes 1-2/3"},
        {"value ends at the text's end", "x\rcontent-range:abc", "content-range:", "abc"},
        {"empty value", "x\r\ncontent-range:\r\nnext: 1\r\n", "content-range:", ""},
        {"name at the very start", "content-range: 5\r\n", "content-range:", "5"},
        {"occurrence inside a line skipped", "x-content-range: 1\r\ncontent-range: 2\r\n",
         "content-range:", "2"},
        {"first line wins", "\r\ncontent-range: 1\r\ncontent-range: 2\r\n", "content-range:", "1"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string_view value = FindHeaderValue(row.head, row.field);
        EXPECT_EQ(value, row.value);
        // An empty expected value would also match a null view, so this is what proves the field
        // was found. It ends the test on failure, before the pointers are compared.
        ASSERT_NE(value.data(), nullptr);
        EXPECT_GE(value.data(), row.head.data());
        EXPECT_LE(value.data() + value.size(), row.head.data() + row.head.size());
    }
}

TEST(FindHeaderValueTest, AbsentFieldsGiveANullRange) {
    struct Case {
        const char* name;
        const char* head;
        const char* field;
    };
    const Case cases[] = {
        {"no such field", "http/1.0 200 OK\r\nserver: x\r\n\r\n", "content-range:"},
        {"case differs", "http/1.0 200 OK\r\nContent-Range: 1\r\n\r\n", "content-range:"},
        {"only inside lines", "x-content-range: 1\r\nyy content-range: 2", "content-range:"},
        {"empty head", "", "content-range:"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string_view value = FindHeaderValue(row.head, row.field);
        EXPECT_TRUE(value.empty());
        // The previous check would also pass for a present field with an empty value; the null
        // pointer marks the field as absent.
        EXPECT_EQ(value.data(), nullptr);
    }
}

}  // namespace
