/*
 * Carries out Windows code page conversions and reports failures as Windows::Error. Each
 * conversion goes through ToWide or ToNarrow, which send UTF-8 to the transcoding functions and
 * every other code page to a ConverterState opened by name for that one call. The two checked
 * functions then pass the finished string to CopyOut, which either measures it or copies it into
 * the caller's buffer.
 */
#include "foundation/charset/code_pages.h"

#include <cstdlib>
#include <cstring>

#include "foundation/base/utf_transcoding.h"
#include "foundation/charset/converter_state.h"
#include "foundation/errors/windows_error.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/text/numerals.h"

namespace {

bool IsUTF8CodePage(std::uint32_t codePage) { return codePage == CP_UTF8 || codePage == CP_ACP; }

// Turns a number into a name the converter library may know: 28591 gives "ISO-8859-1", 1252 gives
// "windows-1252" and 932 gives "cp932". An unknown number still yields a name, such as "cp12345",
// and is refused only when the converter is opened.
std::string ConverterNameOf(std::uint32_t codePage) {
    switch (codePage) {
        case 1200:
            return "UTF-16LE";
        case 1201:
            return "UTF-16BE";
        case 20127:
            return "US-ASCII";
        default:
            break;
    }
    if (codePage >= 28591 && codePage <= 28599) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258)) {
        return "windows-" + std::to_string(codePage);
    }
    return "cp" + std::to_string(codePage);
}

// A converter for a code page other than UTF-8; 87 when there is none.
ConverterState OpenCodePage(std::uint32_t codePage, bool refuseInvalid) {
    // AllInvalid matters only without the strict flag: Substitute then replaces malformed
    // sequences as well as unmappable characters, where UnmappableOnly would still fail on the
    // malformed ones.
    try {
        return ConverterState(
            ConverterNameOf(codePage),
            refuseInvalid ? InvalidCharacterAction::Stop : InvalidCharacterAction::Substitute,
            SubstitutionScope::AllInvalid);
    } catch (const ICUResult&) {
        throw Windows::Error(static_cast<std::int32_t>(ERROR_INVALID_PARAMETER));
    }
}

// The size is checked before anything is written, so a buffer that is too small stays untouched.
// Capacity counts units, not bytes, and no terminating zero is added: "abc" needs a capacity of 3.
template <typename Unit>
std::size_t CopyOut(std::basic_string_view<Unit> converted, Unit* out, std::size_t capacity) {
    if (capacity == 0) return converted.size();
    if (converted.size() > capacity) {
        throw Windows::Error(static_cast<std::int32_t>(ERROR_INSUFFICIENT_BUFFER));
    }
    std::memcpy(out, converted.data(), converted.size() * sizeof(Unit));
    return converted.size();
}

std::u16string ToWide(std::uint32_t codePage, unsigned flags, std::string_view bytes) {
    if (IsUTF8CodePage(codePage)) {
        try {
            return std::u16string(TranscodeU8ToU16(bytes, flags).view());
        } catch (const WindowsCharacterSetResult& error) {
            throw Windows::Error(static_cast<std::int32_t>(error.GetWindowsCode()));
        }
    }
    // Of the flags only MB_ERR_INVALID_CHARS has an effect on this path, while the UTF-8 path
    // hands all of them on.
    ConverterState converter = OpenCodePage(codePage, (flags & MB_ERR_INVALID_CHARS) != 0);
    std::u16string units;
    // Any conversion failure becomes the one code 1113; the library's own code and the offending
    // bytes are dropped.
    if (!converter.ToUTF16(bytes, units).Succeeded()) {
        throw Windows::Error(static_cast<std::int32_t>(ERROR_NO_UNICODE_TRANSLATION));
    }
    return units;
}

// The mirror of ToWide, with WC_ERR_INVALID_CHARS as the strict flag. In strict mode a character
// the code page lacks is refused too, not only malformed UTF-16.
std::string ToNarrow(std::uint32_t codePage, unsigned flags, std::u16string_view units) {
    if (IsUTF8CodePage(codePage)) {
        try {
            return std::string(TranscodeU16ToU8(units, flags).view());
        } catch (const WindowsCharacterSetResult& error) {
            throw Windows::Error(static_cast<std::int32_t>(error.GetWindowsCode()));
        }
    }
    ConverterState converter = OpenCodePage(codePage, (flags & WC_ERR_INVALID_CHARS) != 0);
    std::string bytes;
    if (!converter.FromUTF16(units, bytes).Succeeded()) {
        throw Windows::Error(static_cast<std::int32_t>(ERROR_NO_UNICODE_TRANSLATION));
    }
    return bytes;
}

}  // namespace

std::uint32_t GetACP() { return CP_UTF8; }

std::uint32_t GetApplicationCodePage() {
    // Read anew at each call, so a change to the variable takes effect at once.
    const char* debugCodePage = std::getenv("DEBUG_CODEPAGE");
    if (debugCodePage == nullptr) return GetACP();
    return ParseDecimalUInt32(debugCodePage);
}

std::size_t MultiByteToWideCharChecked(std::uint32_t codePage, unsigned flags,
                                       std::string_view bytes, char16_t* out,
                                       std::size_t capacity) {
    // Returns before the code page is looked at, so empty input gives 0 even for a code page that
    // does not exist.
    if (bytes.empty()) return 0;
    // The whole input is converted even when only the length is wanted, so measuring first and
    // writing second does the work twice.
    std::u16string units = ToWide(codePage, flags, bytes);
    return CopyOut<char16_t>(units, out, capacity);
}

std::size_t WideCharToMultiByteChecked(std::uint32_t codePage, unsigned flags,
                                       std::u16string_view units, char* out, std::size_t capacity) {
    if (units.empty()) return 0;
    std::string bytes = ToNarrow(codePage, flags, units);
    return CopyOut<char>(bytes, out, capacity);
}

std::u16string MultiByteToWideString(std::string_view bytes, std::uint32_t codePage,
                                     unsigned flags) {
    if (bytes.empty()) return {};
    return ToWide(codePage, flags, bytes);
}
