/*
 * Packs four bytes into one number and back, using 0 and the empty text as the failure results.
 */
#include "model/kinds/four_char_code.h"

namespace {

constexpr std::uint32_t kHighBits = 0x80808080u;

}  // namespace

std::uint32_t MakeFourCharCode(std::string_view text) {
    if (text.size() != 4) return 0;
    std::uint32_t code = 0;
    // Without the unsigned cast a negative char would sign-extend and overwrite the bytes already
    // packed.
    for (const char byte : text) code = (code << 8) | static_cast<unsigned char>(byte);
    // One mask tests the top bit of all four bytes.
    return (code & kHighBits) != 0 ? 0 : code;
}

FourCharCodeText MakeFourCharCodeText(std::uint32_t code) {
    if (code == 0 || (code & kHighBits) != 0) return FourCharCodeText();
    const char bytes[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                           static_cast<char>(code >> 8), static_cast<char>(code)};
    return FourCharCodeText(std::string_view(bytes, 4));
}
