/*
 * Reads an entry with lstat, turns its mode into Windows attribute bits, and answers folder and
 * free-space questions from those bits. GetFileAttributesOf is the shared way in: IsDirectory and
 * the upward walk in GetFreeDiskSpace both call it, and it leaves the mapping to
 * AttributesOfStatus. A failed lstat travels as kInvalidFileAttributes, with the thread's last
 * error set, until IsDirectory turns it into an exception or the walk moves up a level.
 */
#include "data/files/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

std::uint32_t GetFileAttributesOf(const FileLocation& location) {
    if (location.IsEmpty()) return kInvalidFileAttributes;
    const std::string path = location.ToLongPathForm();
    struct stat status {};
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    if (calls.LStat(path.c_str(), &status) != 0) {
        WindowsPlatform::SetLastErrorFromErrno(errno, FileOperation::Other, path);
        return kInvalidFileAttributes;
    }
    return AttributesOfStatus(path, status);
}

std::uint32_t AttributesOfStatus(const std::string& path, const struct stat& status) {
    std::uint32_t attributes = 0;
    if (S_ISLNK(status.st_mode)) {
        attributes |= kFileAttributeReparsePoint;
        struct stat target {};
        // A dangling link fails this call and stays a plain reparse point, 0x400; a link to a
        // folder gives 0x410.
        if (WindowsPlatform::FileCalls().Stat(path.c_str(), &target) == 0 &&
            S_ISDIR(target.st_mode))
            attributes |= kFileAttributeDirectory;
    } else {
        if (S_ISDIR(status.st_mode)) attributes |= kFileAttributeDirectory;
        if ((status.st_mode & S_IWUSR) == 0) attributes |= kFileAttributeReadOnly;
    }
    // Normal stands only when no other bit does: a writable regular file gives 0x80, a read-only
    // folder 0x11.
    return attributes == 0 ? kFileAttributeNormal : attributes;
}

bool IsDirectory(const FileLocation& location) {
    std::uint32_t attributes = GetFileAttributesOf(location);
    // The failure value is all ones, so it has the folder bit too and must be caught before the
    // mask.
    if (attributes == kInvalidFileAttributes) throw InvalidFileAttrs();
    return (attributes & kFileAttributeDirectory) != 0;
}

bool IsFile(const FileLocation& location) { return !IsDirectory(location); }

std::uint64_t GetFreeDiskSpace(const FileLocation& location) {
    if (location.IsEmpty()) return 0;
    FileLocation folder = location;
    // Walks up without following the names it passes; a relative path that runs out of
    // separators ends in InvalidFileLocation, as the parent rule says.
    while (!folder.IsRoot()) {
        std::uint32_t attributes = GetFileAttributesOf(folder);
        if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0)
            break;
        folder = folder.GetParent();
    }
    const std::string path = folder.ToLongPathForm();
    struct statvfs status {};
    if (WindowsPlatform::FileCalls().StatVfs(path.c_str(), &status) != 0) {
        std::uint32_t code = file_errors::LastCode(FileOperation::Other, path);
        ThrowFileIOError(folder.GetText(), code);
        throw FileIOError(folder.GetText(), code);
    }
    // Blocks open to unprivileged users times the fragment size, widened first: 1000 blocks of
    // 4096 give 4096000 bytes.
    return static_cast<std::uint64_t>(status.f_bavail) *
           static_cast<std::uint64_t>(status.f_frsize);
}
