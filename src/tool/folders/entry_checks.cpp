#include "tool/folders/entry_checks.h"

#include <sys/stat.h>

#include "data/files/file_attributes.h"
#include "foundation/platform/file_system_calls.h"

bool FileExists(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    if (attributes == kInvalidFileAttributes || (attributes & kFileAttributeDirectory) != 0)
        return false;
    // A symbolic link counts by what it leads to: one whose file is missing names a file
    // that is yet to be written, which the roads then write through the link.
    if ((attributes & kFileAttributeReparsePoint) == 0) return true;
    struct stat target {};
    return WindowsPlatform::FileCalls().Stat(location.ToLongPathForm().c_str(), &target) == 0;
}

bool FolderExists(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
}
