#include "tool/folders/entry_checks.h"

#include "data/files/file_attributes.h"

bool FileExists(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0;
}

bool FolderExists(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
}
