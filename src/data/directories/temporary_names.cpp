/*
 * Picks a temporary folder and makes new, uniquely named entries in it. Both file overloads and
 * the "near" variant end in file_support::CreateUniqueFile, whose nonzero code becomes an
 * exception. The folder function uses the same call to claim a name, then replaces the empty file
 * with a folder of that name.
 */
#include "data/directories/temporary_names.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "data/directories/directory_operations.h"
#include "data/files/file_attributes.h"
#include "data/files/internal/file_calls_support.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/windows_error_codes.h"

FileLocation GetTempDirectory() {
    const char* configured = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so the result never has empty text.
    return FileLocation(configured != nullptr && *configured != '\0' ? configured : "/tmp");
}

FileLocation TemporaryRootOrDefault(const std::optional<FileLocation>& temporaryRoot) {
    return temporaryRoot ? *temporaryRoot : GetTempDirectory();
}

FileLocation MakeUniqueTemporaryFile(const FileLocation& directory, std::string_view prefix) {
    file_support::RequireLocation(directory);
    FileLocation created;
    CheckWin32Result(file_support::CreateUniqueFile(directory, prefix, created));
    return created;
}

FileLocation MakeUniqueTemporaryFile(std::string_view prefix) {
    FileLocation directory = GetTempDirectory();
    CreateDirectoryTree(directory);
    return MakeUniqueTemporaryFile(directory, prefix);
}

FileLocation MakeUniqueTemporaryFileNear(const FileLocation& location, std::string_view prefix) {
    file_support::RequireLocation(location);
    std::uint32_t attributes = GetFileAttributesOf(location);
    // The invalid value is ruled out before its bits are tested, so a failed attribute query leads
    // to the parent folder, just as a plain file does.
    bool isFolder =
        attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
    return MakeUniqueTemporaryFile(isFolder ? location : location.GetParent(), prefix);
}

FileLocation MakeUniqueTemporaryDirectory(const FileLocation& directory, std::string_view prefix) {
    file_support::RequireLocation(directory);
    FileLocation created;
    if (std::uint32_t code = file_support::CreateUniqueFile(directory, prefix, created);
        code != 0) {
        // No name exists yet at this point, so the error names the parent folder; the later
        // failures name the new path.
        throw DirectoryCreateFailed(directory.GetText(), code);
    }
    const std::string path = created.ToLongPathForm();
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    // The placeholder file has to go first, because mkdir fails on a name that exists. If the name
    // is taken again before MkDir runs, the call fails instead of adopting the other entry.
    if (calls.Unlink(path.c_str()) != 0) {
        throw DirectoryCreateFailed(created.GetText(),
                                    WindowsPlatform::SetLastErrorFromErrno(errno));
    }
    if (calls.MkDir(path.c_str(), 0777) != 0) {
        std::uint32_t code =
            WindowsPlatform::SetLastErrorFromErrno(errno, FileOperation::CreateFolder, path);
        if (code == ERROR_ALREADY_EXISTS) throw DirectoryExists();
        throw DirectoryCreateFailed(created.GetText(), code);
    }
    return created;
}
