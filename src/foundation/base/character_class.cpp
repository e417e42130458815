/*
 * Supplies the shared byte sets and the writer of hexadecimal digits. A set grows from an empty
 * one through chained AddRange and Add calls, which return the set they changed. The getters hand
 * out references to static constants, so a caller may keep such a reference for the whole run and
 * needs no lock to read it.
 */
#include "foundation/base/character_class.h"

// Every class is a constant built at compile time, so all exist before any thread starts.
namespace {

// The result is returned by value because AddRange gives a reference to the temporary, which ends
// with this statement.
constexpr CharacterClass Digits() { return CharacterClass().AddRange('0', '9'); }
constexpr CharacterClass Letters() {
    return CharacterClass().AddRange('A', 'Z').AddRange('a', 'z');
}

}  // namespace

const CharacterClass& GetAsciiLetterSet() {
    static constexpr CharacterClass set = Letters();
    return set;
}

const CharacterClass& GetAsciiLetterOrUnderscoreSet() {
    static constexpr CharacterClass set = Letters().Add({'_'});
    return set;
}

const CharacterClass& GetAsciiAlphanumericSet() {
    static constexpr CharacterClass set = Letters().AddRange('0', '9');
    return set;
}

const CharacterClass& GetAsciiWordSet() {
    static constexpr CharacterClass set = Letters().AddRange('0', '9').Add({'_'});
    return set;
}

const CharacterClass& GetAsciiDigitSet() {
    static constexpr CharacterClass set = Digits();
    return set;
}

const CharacterClass& GetAsciiHexDigitSet() {
    // Both cases are members, although HexDigitChar writes lower case only.
    static constexpr CharacterClass set = Digits().AddRange('A', 'F').AddRange('a', 'f');
    return set;
}

const CharacterClass& GetAsciiUpperSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange('A', 'Z');
    return set;
}

const CharacterClass& GetAsciiLowerSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange('a', 'z');
    return set;
}

const CharacterClass& GetAsciiBlankSet() {
    static constexpr CharacterClass set = CharacterClass().Add({' ', '\t'});
    return set;
}

const CharacterClass& GetAsciiWhitespaceSet() {
    // Vertical tab (11) and form feed (12) are not members, although isspace accepts them in the C
    // locale.
    static constexpr CharacterClass set = CharacterClass().Add({' ', '\t', '\n', '\r'});
    return set;
}

const CharacterClass& GetAsciiControlSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange(0, 31).AddRange(127, 127);
    return set;
}

const CharacterClass& GetAsciiPrintableSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange(32, 126);
    return set;
}

const CharacterClass& GetAsciiGraphicSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange(33, 126);
    return set;
}

const CharacterClass& GetAsciiPunctuationSet() {
    // The gaps between the four ranges are the digits (48-57), the capitals (65-90) and the small
    // letters (97-122).
    static constexpr CharacterClass set =
        CharacterClass().AddRange(33, 47).AddRange(58, 64).AddRange(91, 96).AddRange(123, 126);
    return set;
}

const CharacterClass& GetNonGraphicSet() {
    // This is the exact complement of the graphic set, 33-126, over all 256 bytes.
    static constexpr CharacterClass set = CharacterClass().AddRange(0, 32).AddRange(127, 255);
    return set;
}

const CharacterClass& GetNonAsciiSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange(128, 255);
    return set;
}

// Only the low four bits count, so 0xA7 gives '7'; the high digit needs a shift by four first.
char HexDigitChar(unsigned value) { return "0123456789abcdef"[value & 15]; }
