/*
 * Checks both directions of the conversion, their round trip and the capacity of the text type.
 */
#include "model/kinds/four_char_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeCase {
    std::string text;
    std::uint32_t code;
};

}  // namespace

TEST(FourCharCodeTest, OnlyFourAsciiBytesMakeACode) {
    // The bytes 0x42, 0x45, 0x53 and 0x43 of "BESC" give 0x42455343. Strings with NUL bytes need
    // an explicit length, and the split literals keep a following "C" or "ABC" out of the hex
    // escape.
    const CodeCase cases[] = {
        {"BESC", 0x42455343u},
        {"abcd", 0x61626364u},
        {std::string("A\0\0\0", 4), 0x41000000u},
        {"\x7F\x7F\x7F\x7F", 0x7F7F7F7Fu},
        {"ABC", 0},
        {"ABCDE", 0},
        {"", 0},
        {"AB\xE9"
         "C",
         0},
        {"\x80"
         "ABC",
         0},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeFourCharCode(c.text), c.code);
    }
}

TEST(FourCharCodeTest, TextOfACodeIsEmptyForZeroAndHighBytes) {
    // A single high bit in any byte is enough to give the empty text.
    const CodeCase cases[] = {
        {"BESC", 0x42455343u},
        {std::string("\0\0\0A", 4), 0x00000041u},
        {"", 0},
        {"", 0x424553E9u},
        {"", 0x80000001u},
        {"", 0x00800000u},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        const FourCharCodeText text = MakeFourCharCodeText(c.code);
        EXPECT_EQ(text.view(), c.text);
        EXPECT_EQ(text.c_str()[text.Length()], '\0');
    }
}

TEST(FourCharCodeTest, EveryAsciiTextRoundTrips) {
    // Four NUL bytes are left out, since their code is 0 and comes back as empty text.
    const std::string texts[] = {
        "BESC", "a b ", "~!@#", "0000", std::string("\0\0\0\x01", 4), std::string("\x7F\0Z\0", 4)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MakeFourCharCodeText(MakeFourCharCode(text)).view(), text);
    }
}

TEST(FourCharCodeTest, TextFromALongerRangeThrows) {
    const char bytes[] = "ABCDE";
    EXPECT_EQ(FourCharCodeText(bytes, bytes + 4).view(), "ABCD");
    // This range ends before the literal's NUL, so it holds five characters, one too many.
    EXPECT_THROW(FourCharCodeText(bytes, bytes + 5), ConstDataCapacityExceeded);
}
