/*
 * Turns character classes and literal lists into 256-entry byte tables that say which bytes an
 * encoder leaves as they are. Each getter builds its table on its first call and hands back a
 * reference to that same static object afterwards.
 */
#include "foundation/url/url_character_sets.h"

#include <string_view>

#include "foundation/base/character_class.h"

namespace {

std::bitset<256> BytesOf(const CharacterClass& characters) {
    std::bitset<256> set;
    for (std::size_t byte = 0; byte < set.size(); ++byte) {
        if (characters.Contains(static_cast<unsigned char>(byte))) set.set(byte);
    }
    return set;
}

std::bitset<256> LettersDigitsAnd(std::string_view others) {
    std::bitset<256> set = BytesOf(GetAsciiAlphanumericSet());
    // The cast matters where char is signed: a negative value would become a huge index and make
    // set() throw.
    for (char c : others) set.set(static_cast<unsigned char>(c));
    return set;
}

}  // namespace

const std::bitset<256>& GetURLPathSegmentCharacterSet() {
    static const std::bitset<256> set = LettersDigitsAnd("!$%&'()*+,-.:;=@_~");
    return set;
}

const std::bitset<256>& GetURLRelativeFirstSegmentCharacterSet() {
    static const std::bitset<256> set = LettersDigitsAnd("!$%&'()*+,-.;=@_~");
    return set;
}

const std::bitset<256>& GetURLUnreservedCharacterSet() {
    static const std::bitset<256> set = LettersDigitsAnd("-._~");
    return set;
}

const std::bitset<256>& GetPrintableASCIIExceptPercentSet() {
    // reset() returns a reference into the temporary, so the static has to be a copy.
    static const std::bitset<256> set = BytesOf(GetAsciiPrintableSet()).reset('%');
    return set;
}
