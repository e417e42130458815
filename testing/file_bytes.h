#pragma once
// Whole-file byte helpers for tests that prepare and inspect files with the standard
// library, independently of the file layer under test.

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_support {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads in one call: a character at a time takes a minute for the sanitizer build's
// 170 MB program, which some tests compare with its copy. A missing file reads as empty.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The UTF-16 little-endian bytes of the units, as a Windows text file holds them.
inline std::string LittleEndianUTF16(const std::u16string& units) {
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The same for a text of ASCII characters.
inline std::string LittleEndianUTF16(std::string_view ascii) {
    return LittleEndianUTF16(std::u16string(ascii.begin(), ascii.end()));
}

}  // namespace testing_support
