#pragma once
// Text across the ODBC boundary: UTF-8 in the program, UTF-16 (SQLWCHAR) at the driver.
// The conversions are strict: ill-formed text throws WindowsCharacterSetResult. Pure.

#include <sql.h>

#include <string>
#include <string_view>

std::u16string WideFromUTF8(std::string_view text);
std::string UTF8FromWide(std::u16string_view text);

// The NUL-terminated units of the text as the W functions take them.
inline SQLWCHAR* WideArgument(std::u16string& text) {
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    return reinterpret_cast<SQLWCHAR*>(text.data());
}
