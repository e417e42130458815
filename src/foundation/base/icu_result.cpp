/*
 * Composes the texts of ICU and Windows character-set failures. Describe joins the code, its name,
 * the place and, for character-set errors, the context and the offending units. what() rebuilds
 * that text on each call and stores it in the object, and GetMessageText is a view of the same
 * buffer.
 */
#include "foundation/base/icu_result.h"

#include <unicode/utypes.h>

#include <optional>

#include "foundation/base/number_text.h"
#include "foundation/platform/system_messages.h"

namespace {

// The step through the unsigned type stops sign extension: where char is signed, byte E9 would
// otherwise become FFFFFFE9.
template <typename Unit>
std::string EscapeUnits(std::basic_string_view<Unit> units, unsigned digits) {
    std::string text;
    for (Unit unit : units) {
        auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
        text += "\\x";
        text += FormatHexUInt32(value, digits).view();
    }
    return text;
}

}  // namespace

ICUResult::ICUResult(const ICUResult& other)
    : DebuggableException(other), code_(other.code_), where_(other.where_) {}

ICUResult& ICUResult::operator=(const ICUResult& other) {
    DebuggableException::operator=(other);
    code_ = other.code_;
    where_ = other.where_;
    // The stored text described the replaced code; the next what() builds a new one.
    description_.clear();
    return *this;
}

std::string ICUResult::GetErrorName() const { return u_errorName(static_cast<UErrorCode>(code_)); }

// For code 10 the text starts "UErrorCode=10 [U_INVALID_CHAR_FOUND]". The number is shown
// unsigned, so a negative ICU warning code such as -128 appears as 4294967168.
std::string ICUResult::Describe() const {
    std::string text =
        "UErrorCode=" +
        std::string(FormatDecimalUInt32(static_cast<std::uint32_t>(GetCode()), 1).view()) + " [" +
        GetErrorName() + "]";
    if (!where_.empty()) text += " in " + where_;
    return text;
}

const char* ICUResult::what() const noexcept {
    try {
        description_ = Describe();
        return description_.c_str();
    } catch (...) {
        return TypeNameText().data();
    }
}

// The view lasts only until the next call of either method, since both rewrite the same buffer.
std::string_view ICUResult::GetMessageText() const noexcept { return what(); }

CharacterSetResult::CharacterSetResult(const ICUResult& result, std::string_view invalidBytes)
    : ICUResult(result), invalid_(EscapeUnits(invalidBytes, 2)) {}

// UTF-16 units are escaped with four digits and bytes with two, so the width tells which kind was
// rejected.
CharacterSetResult::CharacterSetResult(const ICUResult& result, std::u16string_view invalidUnits)
    : ICUResult(result), invalid_(EscapeUnits(invalidUnits, 4)) {}

std::string CharacterSetResult::Describe() const {
    std::string text = "CharacterSetResult:";
    if (!context_.empty()) text += " " + context_ + ":";
    text += " " + ICUResult::Describe();
    if (!invalid_.empty()) text += " [\"" + invalid_ + "\"]";
    return text;
}

// A code without a system message gives an empty name, which leaves "()" in the description.
std::string WindowsCharacterSetResult::GetErrorName() const {
    std::optional<std::string> text = SystemMessageFor(windowsCode_);
    if (!text) return {};
    // The cut is made at the last line break only, so "A\r\nB\r\n" becomes "A\r\nB".
    const std::size_t lineEnd = text->rfind("\r\n");
    if (lineEnd != std::string::npos) text->resize(lineEnd);
    return *text;
}

// The Windows code and its system message take the place of the ICU code, and the offending units
// are not listed.
std::string WindowsCharacterSetResult::Describe() const {
    std::string text = "WindowsCharacterSetResult:";
    if (!GetContext().empty()) text += " " + GetContext() + ":";
    text += " Error " + std::string(FormatDecimalUInt32(windowsCode_, 1).view()) + " (" +
            GetErrorName() + ")";
    if (!GetWhere().empty()) text += " in " + GetWhere();
    return text;
}
