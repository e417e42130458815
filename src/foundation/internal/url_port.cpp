/*
 * Accumulates the digits in 64 bits and checks the 32-bit limit after each one; the caller's value
 * is written only on success.
 */
#include "foundation/internal/url_port.h"

namespace url_port {

bool Parse(std::string_view digits, std::uint32_t& value) {
    if (digits.empty()) return false;
    std::uint64_t number = 0;
    for (char byte : digits) {
        if (byte < '0' || byte > '9') return false;
        // The number is at most 0xFFFFFFFF before each step, so ten times it plus 9 cannot
        // overflow 64 bits, however long the text.
        number = number * 10 + static_cast<std::uint64_t>(byte - '0');
        if (number > 0xFFFFFFFFull) return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace url_port
