/*
 * Converts between UTF-8 and UTF-16 stored as bytes, low byte first, with ICU doing the decoding.
 * Malformed text gives false and an empty output. The output is cleared first, so the input must
 * not be a view of it.
 */
#include "foundation/platform/internal/utf16_bytes.h"

#include <unicode/ustring.h>

#include <vector>

namespace WindowsPlatform::internal {

bool Utf8ToUtf16LEBytes(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    if (utf8.empty()) {
        return true;
    }
    // One unit per byte is enough: even a four-byte sequence becomes only two units.
    std::vector<UChar> units(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) {
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        // The euro sign, unit 0x20AC, becomes the bytes AC 20 on any machine.
        bytes.push_back(static_cast<char>(units[static_cast<std::size_t>(i)] & 0xFF));
        bytes.push_back(static_cast<char>(units[static_cast<std::size_t>(i)] >> 8));
    }
    return true;
}

bool Utf16LEBytesToUtf8(std::string_view bytes, std::string& utf8) {
    utf8.clear();
    if (bytes.size() % 2 != 0) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    std::vector<UChar> units(bytes.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<UChar>(static_cast<unsigned char>(bytes[2 * i]) |
                                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    // Three bytes per unit is the worst case; a surrogate pair needs four for its two units.
    std::string out(units.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units.data(),
                static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) {
        return false;
    }
    out.resize(static_cast<std::size_t>(length));
    utf8 = std::move(out);
    return true;
}

}  // namespace WindowsPlatform::internal
