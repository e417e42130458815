/*
 * Appends text to a string, copying the bytes of the kept set and writing every other byte as "%"
 * and two lower-case hexadecimal digits. A "%" in the text is itself encoded unless the caller
 * keeps it.
 */
#include "foundation/internal/percent_encoding.h"

namespace percent_encoding {

void AppendEncoded(std::string& output, std::string_view text, const std::bitset<256>& kept) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char byte : text) {
        unsigned char value = static_cast<unsigned char>(byte);
        if (kept.test(value)) {
            output += byte;
        } else {
            // The high half goes first: byte 0xE9 gives indexes 14 and 9, hence "%e9".
            output += '%';
            output += kDigits[value >> 4];
            output += kDigits[value & 0xF];
        }
    }
}

}  // namespace percent_encoding
