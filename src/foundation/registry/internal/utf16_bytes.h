#pragma once
// Strict conversion between UTF-8 text and the UTF-16LE bytes that the registry keeps
// for its string values. Invalid input makes the conversion answer false.

#include <string>
#include <string_view>

namespace WindowsPlatform::internal {

bool Utf8ToUtf16LEBytes(std::string_view utf8, std::string& bytes);
// The byte count must be even.
bool Utf16LEBytesToUtf8(std::string_view bytes, std::string& utf8);

}  // namespace WindowsPlatform::internal
