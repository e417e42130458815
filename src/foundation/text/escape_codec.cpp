/*
 * Turns escaped text into bytes and bytes into escaped text. Unescape alternates two steps until
 * the text is used up: it copies the run measured by PlainRunLength, then lets FirstEscapedUnit
 * judge the unit that stopped the run. AppendEscaped goes the other way byte by byte, with
 * EscapeOf building each escape.
 */
#include "foundation/text/escape_codec.h"

#include <algorithm>

#include "foundation/base/character_class.h"

EscapedUnit FirstEscapedUnit(std::string_view text, EscapeForm form, EscapedTextEnd end) {
    // front() is read unchecked, so a caller must rule out empty text first, as the loop in
    // Unescape does.
    const char first = text.front();
    if (first != static_cast<char>(form.escape)) {
        const bool blank = first == '_' && form.underscore == UnderscoreMeaning::Blank;
        return {EscapedUnit::Kind::Plain, blank ? ' ' : first, 1};
    }
    // substr clips at the end of the text, so this holds 0 to 2 bytes.
    const std::string_view digits = text.substr(1, 2);
    const auto hexEnd = std::find_if_not(digits.begin(), digits.end(),
                                         [](char c) { return GetAsciiHexDigitSet().Contains(c); });
    if (hexEnd - digits.begin() == 2) {
        // For "%4a" the digits 4 and 10 give 4 << 4 | 10 = 0x4a, the letter "J".
        const auto byte =
            static_cast<char>(HexDigitValue(digits[0]) << 4 | HexDigitValue(digits[1]));
        return {EscapedUnit::Kind::Escape, byte, 3};
    }
    // Only the end of the text cut this escape short: the rest may still come.
    if (hexEnd == digits.end() && end == EscapedTextEnd::MoreMayFollow) {
        return {EscapedUnit::Kind::Unfinished, 0, 0};
    }
    // Just the escape character is taken, so in "%%41" the second "%" is judged afresh and the
    // result is "%A".
    return {EscapedUnit::Kind::Stray, first, 1};
}

namespace {

// The bytes before the first one that may stand for another: the escape character, or
// "_" in the Q form. Such runs are copied whole.
std::size_t PlainRunLength(std::string_view text, EscapeForm form) {
    const char stops[] = {static_cast<char>(form.escape), '_'};
    const std::size_t stopCount = form.underscore == UnderscoreMeaning::Blank ? 2 : 1;
    // npos, when nothing stops the run, becomes the whole length.
    return std::min(text.find_first_of(std::string_view(stops, stopCount)), text.size());
}

}  // namespace

std::string Unescape(std::string_view text, EscapeForm form) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const std::size_t plain = PlainRunLength(text, form);
        bytes.append(text.data(), plain);
        text.remove_prefix(plain);
        if (text.empty()) break;
        // Final rules out an Unfinished unit, whose length of 0 would keep this loop from ending.
        const EscapedUnit unit = FirstEscapedUnit(text, form, EscapedTextEnd::Final);
        bytes += unit.byte;
        text.remove_prefix(unit.length);
    }
    return bytes;
}

std::array<char, 3> EscapeOf(unsigned char byte, EscapeCharacter escape) {
    return {static_cast<char>(escape), HexDigitChar(byte >> 4), HexDigitChar(byte & 0x0F)};
}

void AppendEscaped(std::string& output, std::string_view bytes, const std::bitset<256>& kept,
                   EscapeCharacter escape) {
    for (char byte : bytes) {
        // Where char is signed, a byte such as 0xff would otherwise become a huge index and make
        // test() throw.
        const auto value = static_cast<unsigned char>(byte);
        if (kept.test(value)) {
            output += byte;
        } else {
            const std::array<char, 3> escaped = EscapeOf(value, escape);
            output.append(escaped.data(), escaped.size());
        }
    }
}
