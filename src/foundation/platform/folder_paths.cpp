/*
 * Splits paths and creates folders from the top down: the recursion climbs to the nearest existing
 * folder, then makes the missing ones on its way back.
 */
#include "foundation/platform/folder_paths.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"

namespace WindowsPlatform {

std::string FolderOfPath(std::string_view path) {
    const std::string_view::size_type slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

int LookForFolder(const std::string& folder) {
    struct stat status {};
    if (FileCalls().Stat(folder.c_str(), &status) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

std::uint32_t MakeFolderWithParents(const std::string& folder, mode_t mode) {
    const int found = LookForFolder(folder);
    if (found == 0) return 0;
    if (found != ENOENT) return WindowsErrorFromErrno(found, FileOperation::CreateFolder, folder);
    const std::string parent = FolderOfPath(folder);
    // Ends the recursion: "/" is its own parent, and "." is the current folder.
    if (parent != folder && parent != ".") {
        if (const std::uint32_t code = MakeFolderWithParents(parent, mode)) return code;
    }
    if (FileCalls().MkDir(folder.c_str(), mode) == 0) return 0;
    // Saved first, because the lookup below may overwrite errno. A path such as "a/b/" also gets
    // EEXIST here, since its parent "a/b" was just made.
    const int error = errno;
    // Another process may have made it since the look above.
    if (error == EEXIST && LookForFolder(folder) == 0) return 0;
    return WindowsErrorFromErrno(error, FileOperation::CreateFolder, folder);
}

}  // namespace WindowsPlatform
