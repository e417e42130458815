/*
 * Appends the encoded text after whatever output already holds, one byte at a time.
 */
#include "foundation/text/internal/percent_encoding.h"

#include "foundation/base/character_class.h"

namespace percent_encoding {

void AppendEncoded(std::string& output, std::string_view text, const std::bitset<256>& kept) {
    for (char byte : text) {
        unsigned char value = static_cast<unsigned char>(byte);
        if (kept.test(value)) {
            output += byte;
        } else {
            output += '%';
            // High half first: a blank, 0x20, gives "2" and then "0".
            output += HexDigitChar(value >> 4);
            output += HexDigitChar(value & 0xF);
        }
    }
}

}  // namespace percent_encoding
