#include "tool/folders/new_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

[[noreturn]] void ThrowForErrno(const FileLocation& file, int error) {
    ThrowFileIOError(file, WindowsErrorFromErrno(error, FileOperation::Write, file.GetText()));
    throw FileIOError(file, ERROR_ACCESS_DENIED);  // the mapping never answers 0 for an errno
}

// The folder in which the file would be made: a symbolic link's file is made where the
// link leads.
std::filesystem::path FolderOfNewFile(const std::string& path) {
    std::filesystem::path target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        const std::filesystem::path leadsTo = std::filesystem::read_symlink(target, error);
        if (!error) target = leadsTo.is_absolute() ? leadsTo : target.parent_path() / leadsTo;
    }
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

void CheckFileCanBeWritten(const FileLocation& file) {
    const std::string path = file.ToLongPathForm();
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) ThrowForErrno(file, EISDIR);
        if (access(path.c_str(), W_OK) != 0) ThrowForErrno(file, errno);
    }
    const std::string folder = FolderOfNewFile(path).string();
    if (stat(folder.c_str(), &status) != 0) ThrowForErrno(file, errno);
    if (!S_ISDIR(status.st_mode)) ThrowForErrno(file, ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) ThrowForErrno(file, errno);
}
