/*
 * Converts between UTF-8 and little-endian UTF-16 bytes, turning the transcoder's exception into a
 * false result. Both directions clear the output first, so earlier content is lost even on
 * failure.
 */
#include "foundation/registry/internal/utf16_bytes.h"

#include "foundation/base/utf_transcoding.h"

namespace WindowsPlatform::internal {

bool Utf8ToUtf16LEBytes(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    try {
        const AutoUString<UTF16> units = UTF16FromUTF8(utf8);
        bytes.reserve(units.view().size() * 2);
        // Splitting by shifts fixes the byte order whatever the machine's own: U+20AC becomes AC
        // 20.
        for (const char16_t unit : units.view()) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
    } catch (const WindowsCharacterSetResult&) {
        return false;
    }
    return true;
}

bool Utf16LEBytesToUtf8(std::string_view bytes, std::string& utf8) {
    utf8.clear();
    if (bytes.size() % 2 != 0) {
        return false;
    }
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The casts keep a byte such as AC from being sign-extended, which would overwrite the
        // high byte.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    try {
        utf8.assign(UTF8FromUTF16(units).view());
    } catch (const WindowsCharacterSetResult&) {
        return false;
    }
    return true;
}

}  // namespace WindowsPlatform::internal
