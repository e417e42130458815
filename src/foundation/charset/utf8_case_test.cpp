/*
 * Compares lower-cased text with expected bytes for empty, short, non-ASCII and growing input.
 */
#include "foundation/charset/utf8_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UTF8CaseTest, LowerCasesWithTheRootLocale) {
    struct Case {
        std::string text;
        std::string lowered;
    };
    std::string dottedCapitals;
    std::string dottedSmall;
    for (int i = 0; i < 40; ++i) {
        dottedCapitals += "\xc4\xb0";  // U+0130, 2 bytes
        dottedSmall += "i\xcc\x87";    // i and U+0307, 3 bytes: more than the first buffer
    }
    // The 100 letters fill the first buffer exactly, which is no overflow; the dotted capitals
    // grow from 80 to 120 bytes and need the second pass.
    const Case cases[] = {
        {"", ""},
        {std::string(100, 'Q'), std::string(100, 'q')},
        {"MiXeD 123", "mixed 123"},
        {"\xc3\x84\xc3\x96\xc3\x9c", "\xc3\xa4\xc3\xb6\xc3\xbc"},
        {dottedCapitals, dottedSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToLowerCaseUTF8(c.text), c.lowered);
    }
}

}  // namespace
