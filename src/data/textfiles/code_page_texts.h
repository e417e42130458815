#pragma once
// Texts between UTF-16 and Windows code pages, and the Windows code page of an encoding
// name. Characters that cannot be converted are replaced (U+FFFD, or the code page's
// default character), never refused; a failed conversion call raises Windows::Error.
// The ANSI code page is UTF-8 here. Any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/text/iana_named_text_encoding.h"

namespace WindowsPlatform {
// An encoding that no Windows code page names.
class UnknownEncoding : public DebuggableException {};
}  // namespace WindowsPlatform

std::u16string MultiByteToWideText(std::uint32_t codePage, std::string_view bytes);
std::string WideToMultiByteText(std::uint32_t codePage, std::u16string_view units);
std::u16string AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::u16string_view units);
std::u16string UTF8ToWide(std::string_view bytes);
std::string WideToUTF8(std::u16string_view units);

// The code page of the first table row whose name denotes the same encoding
// (EncodingsEqual); WindowsPlatform::UnknownEncoding when none does.
std::uint32_t GetCodePageOfEncoding(const IANANamedTextEncoding& encoding);
