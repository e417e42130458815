/*
 * Checks the byte sets by listing their whole contents, so an extra byte fails just as a missing
 * one does. Members reads a set out in ascending order, and Range spells the expected bytes in the
 * same order. The last test covers the conversions between digits and values.
 */
#include "foundation/base/character_class.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The counter is an int because an unsigned char would wrap from 255 to 0 and never end the loop.
std::string Members(const CharacterClass& set) {
    std::string members;
    for (int byte = 0; byte < 256; ++byte) {
        if (set.Contains(static_cast<unsigned char>(byte))) members += static_cast<char>(byte);
    }
    return members;
}

// Both ends are included, so Range(127, 255) has 129 bytes.
std::string Range(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

}  // namespace

TEST(CharacterClassTest, EveryClassHoldsExactlyItsMembers) {
    const std::string upper = Range('A', 'Z'), lower = Range('a', 'z'), digits = Range('0', '9');
    struct Case {
        const char* name;
        const CharacterClass& set;
        std::string members;
    };
    // Expected members must be in byte order: "_" (95) comes between "Z" (90) and "a" (97), and
    // TAB (9) before the space (32).
    const Case cases[] = {
        {"letter", GetAsciiLetterSet(), upper + lower},
        {"letter or underscore", GetAsciiLetterOrUnderscoreSet(), upper + "_" + lower},
        {"alphanumeric", GetAsciiAlphanumericSet(), digits + upper + lower},
        {"word", GetAsciiWordSet(), digits + upper + "_" + lower},
        {"digit", GetAsciiDigitSet(), digits},
        {"hex digit", GetAsciiHexDigitSet(), digits + "ABCDEF" + "abcdef"},
        {"upper", GetAsciiUpperSet(), upper},
        {"lower", GetAsciiLowerSet(), lower},
        {"blank", GetAsciiBlankSet(), "\t "},
        {"whitespace", GetAsciiWhitespaceSet(), "\t\n\r "},
        {"control", GetAsciiControlSet(), Range(0, 31) + "\x7f"},
        {"printable", GetAsciiPrintableSet(), Range(32, 126)},
        {"graphic", GetAsciiGraphicSet(), Range(33, 126)},
        {"punctuation", GetAsciiPunctuationSet(),
         Range(33, 47) + Range(58, 64) + Range(91, 96) + Range(123, 126)},
        {"non-graphic", GetNonGraphicSet(), Range(0, 32) + Range(127, 255)},
        {"non-ASCII", GetNonAsciiSet(), Range(128, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Members(c.set), c.members);
    }
}

TEST(CharacterClassTest, HexDigitsBothWays) {
    EXPECT_EQ(HexDigitChar(0), '0');
    EXPECT_EQ(HexDigitChar(10), 'a');
    EXPECT_EQ(HexDigitChar(15), 'f');
    // Letters of either case count on from 10: 'b' is 10 + 1 = 11 and 'F' is 10 + 5 = 15.
    EXPECT_EQ(HexDigitValue('9'), 9u);
    EXPECT_EQ(HexDigitValue('b'), 11u);
    EXPECT_EQ(HexDigitValue('F'), 15u);
}
