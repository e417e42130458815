#pragma once
// ASCII character classes: process-wide 256-bit sets of bytes, built before any thread
// starts and never changed. Bytes from 0x80 up are never letters, digits or spaces.

#include <array>
#include <cstdint>
#include <initializer_list>

class CharacterClass {
public:
    constexpr CharacterClass() = default;

    constexpr bool Contains(unsigned char byte) const noexcept {
        return (words_[byte >> 5] >> (byte & 31)) & 1u;
    }
    constexpr bool Contains(char byte) const noexcept {
        return Contains(static_cast<unsigned char>(byte));
    }

    constexpr CharacterClass& AddRange(unsigned first, unsigned last) noexcept {
        for (unsigned byte = first; byte <= last; ++byte) words_[byte >> 5] |= 1u << (byte & 31);
        return *this;
    }
    constexpr CharacterClass& Add(std::initializer_list<unsigned char> bytes) noexcept {
        for (unsigned char byte : bytes) AddRange(byte, byte);
        return *this;
    }

private:
    std::array<std::uint32_t, 8> words_{};
};

const CharacterClass& GetAsciiLetterSet();
const CharacterClass& GetAsciiLetterOrUnderscoreSet();
const CharacterClass& GetAsciiAlphanumericSet();
// Letters, digits and "_": the bytes after the first of a template variable name.
const CharacterClass& GetAsciiWordSet();
const CharacterClass& GetAsciiDigitSet();
const CharacterClass& GetAsciiHexDigitSet();
const CharacterClass& GetAsciiUpperSet();
const CharacterClass& GetAsciiLowerSet();
// Space and TAB.
const CharacterClass& GetAsciiBlankSet();
// Space, TAB, LF and CR.
const CharacterClass& GetAsciiWhitespaceSet();
// Bytes 0-31 and 127.
const CharacterClass& GetAsciiControlSet();
// Bytes 32-126.
const CharacterClass& GetAsciiPrintableSet();
// Bytes 33-126.
const CharacterClass& GetAsciiGraphicSet();
// Graphic bytes that are neither letters nor digits.
const CharacterClass& GetAsciiPunctuationSet();
// Bytes 0-32 and 127-255.
const CharacterClass& GetNonGraphicSet();
// Bytes 128-255.
const CharacterClass& GetNonAsciiSet();

// "0"-"9" then lower-case "a"-"f" for 0-15.
char HexDigitChar(unsigned value);
// What HexDigitValue answers for a byte that is no hexadecimal digit.
inline constexpr unsigned kNotAHexDigit = 16;
// Every byte's digit value, looked up without a branch: digests are decoded by the
// million when file lists are read.
inline constexpr std::array<unsigned char, 256> kHexDigitValues = [] {
    std::array<unsigned char, 256> values{};
    values.fill(kNotAHexDigit);
    for (unsigned char value = 0; value < 10; ++value) values['0' + value] = value;
    for (unsigned char value = 0; value < 6; ++value) {
        values['a' + value] = static_cast<unsigned char>(10 + value);
        values['A' + value] = static_cast<unsigned char>(10 + value);
    }
    return values;
}();
// The value of a hexadecimal digit of either case; kNotAHexDigit for another byte.
inline unsigned HexDigitValue(char digit) {
    return kHexDigitValues[static_cast<unsigned char>(digit)];
}
