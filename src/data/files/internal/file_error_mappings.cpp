#include "data/files/internal/file_error_mappings.h"

#include <cerrno>
#include <initializer_list>

#include "foundation/files/file_io_error.h"

namespace file_errors {

namespace {

bool IsOneOf(std::uint32_t code, std::initializer_list<std::uint32_t> codes) {
    for (std::uint32_t each : codes) {
        if (each == code) return true;
    }
    return false;
}

constexpr std::initializer_list<std::uint32_t> kSeekCodes = {24, 25, 27, 30, 131, 132};

}  // namespace

std::uint32_t LastCode(FileOperation operation, std::string_view path) {
    return WindowsPlatform::SetLastErrorFromErrno(errno, operation, path);
}

void ThrowOpenError(std::string_view path, std::uint32_t code) {
    if (code == 0) return;
    if (code == 38 || IsOneOf(code, kSeekCodes)) throw FileIOError(path, code);
    ThrowFileIOError(path, code);
}

void ThrowFlushError(std::string_view path, std::uint32_t code) {
    if (code == 80 || code == 183) throw FileFoundError(path, code);
    ThrowOpenError(path, code);
}

void ThrowWriteError(std::string_view path, std::uint32_t code) {
    if (code == 0) return;
    if (IsOneOf(code, kSeekCodes)) throw FileSeekError(path, code);
    if (IsOneOf(code, {32, 33, 108, 167})) throw FilePermissionError(path, code);
    if (code == 38) throw EndOfFileError(path, code);
    if (code == 39 || code == 112) throw DiskFullError(path, code);
    throw FileIOError(path, code);
}

void ThrowReadError(std::string_view path, std::uint32_t code) {
    if (code == 0) return;
    if (IsOneOf(code, {5, 12, 19, 29, 32, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999})) {
        throw FilePermissionError(path, code);
    }
    if (IsOneOf(code, kSeekCodes)) throw FileSeekError(path, code);
    if (IsOneOf(code, {33, 108, 167})) throw FileLockError(path, code);
    if (code == 38) throw EndOfFileError(path, code);
    throw FileIOError(path, code);
}

}  // namespace file_errors
