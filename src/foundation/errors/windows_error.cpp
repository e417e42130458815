/*
 * Turns numeric platform error codes into exceptions and readable text. The check routines decide
 * whether a code means failure and throw Windows::Error, which starts with just the code and a
 * module pointer; its text is composed when first asked for and then kept in mutable members.
 * FormatWindowsErrorCode uses the same composer, so a bare code and an exception read alike.
 */
#include "foundation/errors/windows_error.h"

#include "foundation/base/number_text.h"
#include "foundation/platform/last_error.h"
#include "foundation/platform/system_messages.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/text_operations.h"

namespace {

std::string ComposeWindowsErrorText(std::uint32_t code, const Windows::MessageModule* module) {
    AutoUString<UTF8> text = FormatText(LiteralFormatText("Windows Error 0x{err}: {msg}")
                                            .Append(FormatHexUInt32(code, 1))
                                            .Append(SystemMessageText(code, module)));
    return std::string(text.view());
}

}  // namespace

std::string SystemMessageText(std::uint32_t code, const Windows::MessageModule* module) {
    std::optional<std::string> text;
    // A code that the module does not know leaves text empty, and the system table is asked next.
    if (module != nullptr) text = module->FindMessage(code);
    if (!text) text = SystemMessageFor(code);
    if (!text) return "unknown error 0x" + std::string(FormatHexUInt32(code, 1).view());
    return std::string(TrimWhitespace(*text));
}

std::string FormatWindowsErrorCode(std::uint32_t code) {
    return ComposeWindowsErrorText(code, nullptr);
}

namespace Windows {

// The module is kept as a plain pointer and read when the text is composed, so it must outlive the
// error and its copies.
Error::Error(std::int32_t code, const MessageModule* module) : code_(code), module_(module) {}

Error::Error(const Error& other)
    : DebuggableException(other), code_(other.code_), module_(other.module_) {}

Error& Error::operator=(const Error& other) {
    DebuggableException::operator=(other);
    code_ = other.code_;
    module_ = other.module_;
    // GetMessageText and what() compose only when their string is empty; without clearing both,
    // the old code's text would stay.
    message_.clear();
    narrowCache_.clear();
    return *this;
}

std::string_view Error::GetMessageText() const noexcept {
    try {
        if (message_.empty()) {
            message_ = ComposeWindowsErrorText(static_cast<std::uint32_t>(code_), module_);
        }
        return message_;
    } catch (...) {
        return TypeNameText();
    }
}

const char* Error::what() const noexcept {
    try {
        if (narrowCache_.empty()) {
            // The system code page is UTF-8 here, so the text needs no conversion.
            std::string_view text = GetMessageText();
            narrowCache_.assign(text.data(), text.size());
        }
        return narrowCache_.c_str();
    } catch (...) {
        return TypeNameText().data();
    }
}

}  // namespace Windows

void CheckWin32Result(std::uint32_t code, const Windows::MessageModule* module) {
    if (code != 0) throw Windows::Error(static_cast<std::int32_t>(code), module);
}

void ThrowLastError(const Windows::MessageModule* module) {
    // A last error of 0 makes this return without throwing, so callers must not count on it to end
    // their path.
    CheckWin32Result(WindowsPlatform::GetLastError(), module);
}

void ThrowLastErrorIfFalse(int result, const Windows::MessageModule* module) {
    if (result == 0) ThrowLastError(module);
}

void CheckHResult(std::int32_t hr, const Windows::MessageModule* module) {
    // Only the sign decides: 1 passes as a success, while 0x80004001 is negative as a signed value
    // and throws.
    if (hr < 0) throw Windows::Error(hr, module);
}
