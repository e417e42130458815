/*
 * Copies each transcoder result into an owning string, because its view would outlive the
 * temporary.
 */
#include "serverdb/odbc/wide_text.h"

#include "foundation/base/utf_transcoding.h"

std::u16string WideFromUTF8(std::string_view text) {
    return std::u16string(UTF16FromUTF8(text).view());
}

std::string UTF8FromWide(std::u16string_view text) {
    return std::string(UTF8FromUTF16(text).view());
}
