#pragma once
// Windows code pages over the converter library. The ANSI code page is UTF-8 (65001)
// here. The checked conversions behave as the Windows calls do (a capacity of 0 asks
// for the length; MB_ERR_INVALID_CHARS and WC_ERR_INVALID_CHARS refuse ill-formed
// input, which otherwise becomes U+FFFD or "?") but throw Windows::Error where Windows
// would return 0: 1113 for input they refuse, 122 for too small an output, 87 for a
// code page they do not know. Any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t CP_ACP = 0;
inline constexpr std::uint32_t CP_UTF8 = 65001;

std::uint32_t GetACP();

// The code page the environment variable DEBUG_CODEPAGE names, when it is set, else
// GetACP. A value that is not a decimal numeral throws NotANumeral (an empty one too),
// one of 2^32 or more NumeralTooLarge.
std::uint32_t GetApplicationCodePage();

// Units written; with a capacity of 0 the units needed, nothing written.
std::size_t MultiByteToWideCharChecked(std::uint32_t codePage, unsigned flags,
                                       std::string_view bytes, char16_t* out, std::size_t capacity);
// Bytes written; with a capacity of 0 the bytes needed, nothing written.
std::size_t WideCharToMultiByteChecked(std::uint32_t codePage, unsigned flags,
                                       std::u16string_view units, char* out, std::size_t capacity);

std::u16string MultiByteToWideString(std::string_view bytes, std::uint32_t codePage,
                                     unsigned flags);
