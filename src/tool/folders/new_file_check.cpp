#include "tool/folders/new_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/files/file_io_error.h"
#include "foundation/files/path_links.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

[[noreturn]] void ThrowForErrno(const FileLocation& file, int error) {
    ThrowFileIOError(file, WindowsErrorFromErrno(error, FileOperation::Write, file.GetText()));
    throw FileIOError(file, ERROR_ACCESS_DENIED);  // the mapping never answers 0 for an errno
}

// The folder in which the file would be made: a symbolic link's file is made where its
// links lead. A walk that stops leaves the path's own folder, and writing says why.
std::string FolderOfNewFile(const std::string& path) {
    std::string reached;
    if (FollowPathLinks(path, reached) != ERROR_SUCCESS) reached = path;
    return WindowsPlatform::FolderOfPath(reached);
}

}  // namespace

void CheckFileCanBeWritten(const FileLocation& file) {
    const std::string path = file.ToLongPathForm();
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) ThrowForErrno(file, EISDIR);
        if (access(path.c_str(), W_OK) != 0) ThrowForErrno(file, errno);
    }
    const std::string folder = FolderOfNewFile(path);
    if (stat(folder.c_str(), &status) != 0) ThrowForErrno(file, errno);
    if (!S_ISDIR(status.st_mode)) ThrowForErrno(file, ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) ThrowForErrno(file, errno);
}
