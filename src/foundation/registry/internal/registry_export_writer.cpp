/*
 * Appends values and key sections to a string in the form that the export parser reads. A value's
 * type and bytes decide its form: quoted text or dword where that loses nothing, otherwise a hex
 * list that keeps type and bytes exactly. Output is added at the end of the caller's string, whose
 * last line also sets where a hex list first wraps.
 */
#include "foundation/registry/internal/registry_export_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "foundation/registry/internal/utf16_bytes.h"

namespace WindowsPlatform::internal {

namespace {

// Writes the two escapes that ParseQuoted undoes: C:\a becomes "C:\\a".
void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

// The text of a REG_SZ value when it can be written quoted: terminated once, valid,
// and on one line.
bool QuotableString(const RegistryValue& value, std::string& text) {
    const std::string_view data = value.data;
    if (data.size() < 2 || data.size() % 2 != 0 ||
        data.substr(data.size() - 2) != std::string_view("\0\0", 2)) {
        return false;
    }
    const std::string_view body = data.substr(0, data.size() - 2);
    // A zero unit inside the body would be lost on a quoted round trip to readers that stop there,
    // so such data goes out as hex.
    for (std::size_t i = 0; i < body.size(); i += 2) {
        if (body[i] == '\0' && body[i + 1] == '\0') {
            return false;
        }
    }
    return Utf16LEBytesToUtf8(body, text) && text.find_first_of("\r\n") == std::string::npos;
}

void AppendHex(std::string& out, const RegistryValue& value, std::string_view lineEnd) {
    constexpr char kDigits[] = "0123456789abcdef";
    if (value.type == REG_BINARY) {
        out.append("hex:");
    } else {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.type, 16).ptr;
        out.append("hex(").append(digits, end).append("):");
    }
    // When out holds no newline, rfind answers npos and the unsigned arithmetic wraps round to
    // out.size(), the right column for a first line.
    std::size_t column = out.size() - out.rfind('\n') - 1;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.data[i]);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0xF]);
        column += 2;
        if (i + 1 < value.data.size()) {
            out.push_back(',');
            ++column;
            // Tested after a comma, so the last byte never gets a continuation. A continued line
            // starts at column 2 and takes 25 bytes, reaching 77 before the backslash.
            if (column > 74) {
                out.append("\\").append(lineEnd).append("  ");
                column = 2;
            }
        }
    }
}

}  // namespace

void AppendRegistryValue(std::string& out, const RegistryValue& value, std::string_view lineEnd) {
    if (value.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, value.name);
    }
    out.push_back('=');
    std::string text;
    if (value.type == REG_SZ && QuotableString(value, text)) {
        AppendQuoted(out, text);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        std::uint32_t number = 0;
        // The bytes are stored lowest first, so reading starts at the last one.
        for (int i = 3; i >= 0; --i) {
            number =
                (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        }
        char digits[9] = "00000000";
        char hex[8];
        const auto end = std::to_chars(hex, hex + sizeof hex, number, 16).ptr;
        const auto length = static_cast<std::size_t>(end - hex);
        // Right-aligns the digits over the zeros: 26 gives "1a", copied to offset 6, and so
        // "0000001a".
        std::copy(hex, end, digits + 8 - length);
        out.append("dword:").append(digits, 8);
    } else {
        AppendHex(out, value, lineEnd);
    }
    out.append(lineEnd);
}

// Sub-keys are not written here; they need calls of their own with their full paths.
void AppendRegistrySection(std::string& out, const RegistryKeyNode& key, std::string_view path,
                           std::string_view lineEnd) {
    out.append("[").append(path).append("]").append(lineEnd);
    for (const RegistryValue& value : key.Values()) {
        AppendRegistryValue(out, value, lineEnd);
    }
    out.append(lineEnd);
}

}  // namespace WindowsPlatform::internal
