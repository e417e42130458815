#include "foundation/files/file_io_error.h"

#include <initializer_list>

#include "foundation/errors/windows_error.h"
#include "foundation/templates/message_template.h"

FileIOError::FileIOError(std::uint32_t code) : code_(code) {}

FileIOError::FileIOError(std::string_view path, std::uint32_t code)
    : code_(code), firstPath_(path) {}

FileIOError::FileIOError(std::string_view firstPath, std::string_view secondPath,
                         std::uint32_t code)
    : code_(code), firstPath_(firstPath), secondPath_(secondPath) {}

FileIOError::FileIOError(const FileIOError& other)
    : DebuggableException(other),
      code_(other.code_),
      firstPath_(other.firstPath_),
      secondPath_(other.secondPath_) {}

FileIOError& FileIOError::operator=(const FileIOError& other) {
    DebuggableException::operator=(other);
    code_ = other.code_;
    firstPath_ = other.firstPath_;
    secondPath_ = other.secondPath_;
    return *this;
}

std::string_view FileIOError::GetMessageText() const noexcept {
    try {
        AutoUString<UTF8> message =
            FormatText(LiteralFormatText("File error \"{e}\"").Append(TypeNameText()));
        if (!firstPath_.empty()) {
            message =
                FormatText(LiteralFormatText("{s} on \"{p}\"").Append(message).Append(firstPath_));
        }
        if (!secondPath_.empty()) {
            message = FormatText(
                LiteralFormatText("{s} and \"{p}\"").Append(message).Append(secondPath_));
        }
        if (code_ != 0) {
            message = FormatText(LiteralFormatText("{s} : \"{e}\"")
                                     .Append(message)
                                     .Append(FormatWindowsErrorCode(code_)));
        }
        message_.assign(message.view());
        return message_;
    } catch (...) {
        return TypeNameText();
    }
}

const char* FileIOError::what() const noexcept {
    try {
        // The system code page is UTF-8 here, so the text needs no conversion.
        std::string_view text = GetMessageText();
        narrowCache_.assign(text.data(), text.size());
        return narrowCache_.c_str();
    } catch (...) {
        return TypeNameText().data();
    }
}

namespace {

bool IsOneOf(std::uint32_t code, std::initializer_list<std::uint32_t> codes) {
    for (std::uint32_t each : codes) {
        if (each == code) return true;
    }
    return false;
}

}  // namespace

void ThrowFileIOError(std::string_view path, std::uint32_t code) {
    if (code == 0 || code == 38) return;
    if (IsOneOf(code, {2, 6, 18, 107})) throw FileNotFoundError(path, code);
    if (IsOneOf(code, {3,   15,  17,  34,  52,  53,  55,  67,  70,  85,
                       111, 123, 124, 125, 144, 154, 161, 206, 208, 267})) {
        throw DirectoryNotFoundError(path, code);
    }
    if (IsOneOf(code, {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999})) {
        throw FilePermissionError(path, code);
    }
    if (IsOneOf(code, {24, 25, 27, 30, 131, 132})) throw FileSeekError(path, code);
    if (IsOneOf(code, {33, 108, 167})) throw FileLockError(path, code);
    if (IsOneOf(code, {39, 112})) throw DiskFullError(path, code);
    throw FileIOError(path, code);
}
