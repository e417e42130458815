/*
 * Tests the escaping and quoting of texts as relevance string literals. A table pins chosen inputs
 * to exact output, and one run over all 256 byte values checks the output's length and range. The
 * later tests cover the forms that convert into a named character set first, both when the
 * conversion succeeds and when the set lacks the character.
 */
#include "language/relevance/relevance_string.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/base/icu_result.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string_view text;
    std::string_view escaped;
};

TEST(RelevanceStringTest, EscapesEveryByteOutsideTheLiteralSet) {
    using namespace std::string_view_literals;
    // The row with the NUL byte needs the sv suffix: a view built from a plain C string would stop
    // at the NUL and come out empty.
    const EscapeCase cases[] = {
        {"plain printable text", "abc XYZ 0-9 {}", "abc XYZ 0-9 {}"},
        {"backslash", "C:\\dir", "C:%5cdir"},
        {"percent sign", "100%", "100%25"},
        {"double quote", "\"", "%22"},
        {"apostrophe", "'", "%27"},
        {"tab", "\t", "%09"},
        {"utf-8 e acute", "\xc3\xa9", "%c3%a9"},
        {"nul and delete", "\0\x7f"sv, "%00%7f"},
        {"edges of the literal set", " ~", " ~"},
        {"empty", "", ""},
    };
    for (const EscapeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EscapeRelevanceString(row.text).view(), row.escaped);
    }
}

TEST(RelevanceStringTest, EveryByteIsKeptOrEscapedAsPrintableAscii) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const AutoUString<UTF8> result = EscapeRelevanceString(all);
    const std::string_view escaped = result.view();
    // These four are printable yet escaped all the same, so they move from the one-byte group to
    // the three-byte group in the sum below.
    const std::string_view kept = "\"%'\\";
    // Codes 32 to 126 are 95 printable characters: 95 - 4 = 91 stay one byte, the other 165 take
    // three each, so 91 + 495 = 586.
    EXPECT_EQ(escaped.size(), 95 - kept.size() + 3 * (256 - 95 + kept.size()));
    for (const char byte : escaped) {
        // Where char is signed, an unescaped byte from 0x80 up is negative and fails here; where
        // it is unsigned, it fails the upper bound.
        EXPECT_GE(byte, 32);
        EXPECT_LE(byte, 126);
    }
}

TEST(RelevanceStringTest, QuotingPutsTheEscapedTextBetweenDoubleQuotes) {
    EXPECT_EQ(QuoteRelevanceString("").view(), "\"\"");
    EXPECT_EQ(QuoteRelevanceString("abc").view(), "\"abc\"");
    EXPECT_EQ(QuoteRelevanceString("say \"{x}\"").view(), "\"say %22{x}%22\"");
}

TEST(RelevanceStringTest, ConvertsIntoTheTargetCharacterSetBeforeEscaping) {
    const IANANamedTextEncoding latin1("ISO-8859-1");
    // The two UTF-8 bytes become the single byte e9 before escaping, so one escape comes out, not
    // two.
    EXPECT_EQ(EscapeRelevanceStringAs("\xc3\xa9", latin1).view(), "%e9");
    EXPECT_EQ(QuoteRelevanceStringAs("caf\xc3\xa9 %", latin1).view(), "\"caf%e9 %25\"");
    EXPECT_EQ(EscapeRelevanceStringAs("", latin1).view(), "");
    EXPECT_EQ(EscapeRelevanceStringAs("\xc3\xa9", IANANamedTextEncoding("UTF-8")).view(), "%c3%a9");
}

TEST(RelevanceStringTest, TextTheCharacterSetCannotHoldIsRefused) {
    const IANANamedTextEncoding latin1("ISO-8859-1");
    // The text is the euro sign, U+20AC, which ISO-8859-1 does not contain.
    EXPECT_THROW(static_cast<void>(EscapeRelevanceStringAs("\xe2\x82\xac", latin1)),
                 CharacterSetResult);
    EXPECT_THROW(static_cast<void>(QuoteRelevanceStringAs("\xe2\x82\xac", latin1)),
                 CharacterSetResult);
}

}  // namespace
