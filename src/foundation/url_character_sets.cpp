/*
 * Builds tables indexed by byte value that say which characters belong to a set. Each is made on
 * the first call and then shared by reference, and C++ makes that first initialization safe
 * between threads.
 */
#include "foundation/url_character_sets.h"

#include <string_view>

namespace {

std::bitset<256> LettersDigitsAnd(std::string_view others) {
    std::bitset<256> set;
    for (int c = 'A'; c <= 'Z'; ++c) set.set(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c) set.set(static_cast<std::size_t>(c));
    for (int c = '0'; c <= '9'; ++c) set.set(static_cast<std::size_t>(c));
    // Where char is signed, a byte of 128 or above would otherwise become a huge index, for which
    // bitset::set throws.
    for (char c : others) set.set(static_cast<unsigned char>(c));
    return set;
}

}  // namespace

const std::bitset<256>& GetURLPathSegmentCharacterSet() {
    static const std::bitset<256> set = LettersDigitsAnd("!$%&'()*+,-.:;=@_~");
    return set;
}

const std::bitset<256>& GetURLRelativeFirstSegmentCharacterSet() {
    // The path segment set without ":", because a colon in the first segment of a relative URL
    // would make the text before it read as a scheme.
    static const std::bitset<256> set = LettersDigitsAnd("!$%&'()*+,-.;=@_~");
    return set;
}

const std::bitset<256>& GetURLUnreservedCharacterSet() {
    static const std::bitset<256> set = LettersDigitsAnd("-._~");
    return set;
}

const std::bitset<256>& GetPrintableASCIIExceptPercentSet() {
    static const std::bitset<256> set = [] {
        std::bitset<256> s;
        // From the space to "~", both included: 95 characters, 94 once "%" is taken out.
        for (std::size_t c = 0x20; c <= 0x7E; ++c) s.set(c);
        s.reset('%');
        return s;
    }();
    return set;
}
