/*
 * Keeps each character set and the filter in a function-local static, which C++ initialises once
 * even when several threads make the first call, and hands out references to that one object.
 */
#include "foundation/internal/ascii_lexing.h"

#include <string_view>

namespace ascii_lexing {
namespace {

LexemeCharacterSet SetOf(std::string_view members) {
    LexemeCharacterSet set;
    // Without the cast a byte above 127 would be negative where char is signed, and would turn
    // into a huge index.
    for (char member : members) set.set(static_cast<unsigned char>(member));
    return set;
}

class LowerCasing : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override {
        // Stops when either range runs out and leaves both pointers after the last converted byte,
        // so a call with more output space can carry on from there.
        for (; !input.IsEmpty() && !output.IsEmpty(); ++input.current, ++output.current) {
            char byte = *input.current;
            *output.current = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : byte;
        }
    }
};

}  // namespace

const LexemeCharacterSet& Letters() {
    static const LexemeCharacterSet set =
        SetOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return set;
}

const LexemeCharacterSet& Whitespace() {
    static const LexemeCharacterSet set = SetOf(" \t\r\n");
    return set;
}

DataFilter& LowerCasingFilter() {
    static LowerCasing filter;
    return filter;
}

}  // namespace ascii_lexing
