/*
 * Translates errno values through one switch, in which a few rows also look at the operation or
 * the path. A value without a row, or whose row does not fit the operation, leaves the switch and
 * is added to the application-defined base. ErrnoOfWindowsError undoes that addition, and
 * SetLastErrorFromErrno stores the translated code for the thread.
 */
#include "foundation/platform/errno_mapping.h"

#include <cerrno>
#include <string>

#include "foundation/platform/folder_paths.h"
#include "foundation/platform/last_error.h"
#include "foundation/platform/windows_error_codes.h"

std::uint32_t WindowsErrorFromErrno(int error, FileOperation operation, std::string_view path) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            // ENOENT does not say which part is missing, so the parent folder is looked up.
            // Without a path there is nothing to look up and the answer is file not found.
            if (!path.empty() &&
                WindowsPlatform::LookForFolder(WindowsPlatform::FolderOfPath(path)) != 0) {
                return ERROR_PATH_NOT_FOUND;
            }
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EEXIST:
            return operation == FileOperation::CreateFolder ? ERROR_ALREADY_EXISTS
                                                            : ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EMFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        // On Linux EAGAIN has this same value, so a read that would block also lands here and must
        // keep its errno.
        case EWOULDBLOCK:
            if (operation == FileOperation::Lock) return ERROR_LOCK_VIOLATION;
            break;
        case EIO:
            if (operation == FileOperation::Read) return ERROR_READ_FAULT;
            if (operation == FileOperation::Write) return ERROR_WRITE_FAULT;
            break;
        default:
            break;
    }
    // EIO outside reads and writes is 5 on Linux and becomes 0x20000005.
    return kErrnoErrorBase + static_cast<std::uint32_t>(error);
}

std::optional<int> ErrnoOfWindowsError(std::uint32_t code) {
    // The base itself is excluded, because errno 0 becomes ERROR_SUCCESS and never base + 0.
    if (code <= kErrnoErrorBase || code > kErrnoErrorBase + 0xFFFF) return std::nullopt;
    return static_cast<int>(code - kErrnoErrorBase);
}

namespace WindowsPlatform {
std::uint32_t SetLastErrorFromErrno(int error, FileOperation operation, std::string_view path) {
    std::uint32_t code = WindowsErrorFromErrno(error, operation, path);
    SetLastError(code);
    return code;
}
}  // namespace WindowsPlatform
