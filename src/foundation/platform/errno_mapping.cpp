#include "foundation/platform/errno_mapping.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "foundation/platform/last_error.h"

namespace {

// The folder that holds path; "." for a bare name.
std::string ContainingFolder(std::string_view path) {
    std::string_view::size_type slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool FolderExists(const std::string& folder) {
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::uint32_t WindowsErrorFromErrno(int error, FileOperation operation, std::string_view path) {
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
            if (!path.empty() && !FolderExists(ContainingFolder(path))) return 3;
            return 2;
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;
        case EROFS:
            return 19;
        case EEXIST:
            return operation == FileOperation::CreateFolder ? 183 : 80;
        case ENOSPC:
        case EDQUOT:
            return 112;
        case EXDEV:
            return 17;
        case ENAMETOOLONG:
            return 206;
        case EMFILE:
            return 4;
        case EBUSY:
            return 32;
        case ENOTEMPTY:
            return 145;
        case EINVAL:
            return 87;
        case EWOULDBLOCK:
            if (operation == FileOperation::Lock) return 33;
            break;
        case EIO:
            if (operation == FileOperation::Read) return 30;
            if (operation == FileOperation::Write) return 29;
            break;
        default:
            break;
    }
    return kErrnoErrorBase + static_cast<std::uint32_t>(error);
}

std::optional<int> ErrnoOfWindowsError(std::uint32_t code) {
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
