#pragma once
// Windows attributes of a file-system entry, read without following a final symbolic
// link: a symbolic link is a reparse point (and a folder when it points at one), and
// an entry without the owner's write bit is read-only. Raises no file error.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "foundation/files/file_location.h"

inline constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// All ones when the entry is missing, unreadable or the location is empty (the
// thread's last error then tells why).
[[nodiscard]] std::uint32_t GetFileAttributesOf(const FileLocation& location);

// The attributes of the entry at path whose lstat gave status (a link's target is looked
// at for whether it is a folder): for a caller that needs the status too.
[[nodiscard]] std::uint32_t AttributesOfStatus(const std::string& path, const struct stat& status);

// Whether the entry is, or is not, a folder; InvalidFileAttrs (code 0, no path) when
// its attributes cannot be read.
bool IsDirectory(const FileLocation& location);
bool IsFile(const FileLocation& location);

// Free bytes available to the caller on the volume of the location, asked of the
// nearest existing folder at or above it (so the location need not exist). 0 for an
// empty location; a failed query is a FileIOError, never a guess.
std::uint64_t GetFreeDiskSpace(const FileLocation& location);
