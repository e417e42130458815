#include "foundation/url/url_comparison.h"

#include <gtest/gtest.h>

#include <string>

TEST(URLComparisonTest, EscapesCountAsTheBytesTheyEncode) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"s://h/%41", "s://h/A", true},
        {"s://h/a%2Fb", "s://h/a/b", false},
        {"s://h/a;x", "s://h/a;X", false},
        {"s://h/a;x", "s://h/a;x", true},
        {"s://h/%61;x", "s://h/a;x", true},
        {"s://h/a;%78", "s://h/a;x", false},
        {"S://h/", "s://h/", false},
        {"s://h/", "s://H/", false},
        {"s://%68/", "s://h/", true},
        {"s://h/a", "s://h/a/", false},
        {"s://h/a", "s://h/a?", false},
        {"s://h/a?%41", "s://h/a?A", true},
        {"s://h/a#%41", "s://h/a#A", true},
        {"s://h/a#A", "s://h/a", false},
        {"s:a%41", "s:aA", true},
        {"s:a", "s:/a", false},
        {"/a", "a", false},
        {"a", "s:a", false},
        {"s://h", "s://h/", false},
        {"s://h/%4", "s://h/%4", true},
        {"s://h/%4g", "s://h/%4G", false},
        {"s://h/%zz", "s://h/%zz", true},
        {"s://h/x%41", "s://h/xa", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(URLInfosEqual(URLInfo(c.a), URLInfo(c.b)), c.equal);
        EXPECT_EQ(URLInfosEqual(URLInfo(c.b), URLInfo(c.a)), c.equal);
    }
    EXPECT_TRUE(URLTextsEqualWithEscapes("%2f", "/"));
    EXPECT_TRUE(URLTextsEqualWithEscapes("%2F", "%2f"));
    EXPECT_FALSE(URLTextsEqualWithEscapes("%41", "%61"));
    EXPECT_FALSE(URLTextsEqualWithEscapes("%41", "A%"));
}
