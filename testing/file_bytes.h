#pragma once
// Whole-file byte helpers for tests that prepare and inspect files with the standard
// library, independently of the file layer under test.

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

}  // namespace testing_support
