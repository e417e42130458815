#pragma once
// Small steps shared by the file operations: refusing empty locations, the thread's
// last error as a Windows code, clearing the read-only bit, and making a uniquely
// named file. All system calls go through the FileSystemCalls seam.

#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/platform/errno_mapping.h"

namespace file_support {

// EmptyFileLocationError when the location is empty.
void RequireLocation(const FileLocation& location);
void RequireLocations(const FileLocation& first, const FileLocation& second);

// Clears the read-only bit of an entry (never of a symbolic link's target); returns
// the Windows code of a failure, 0 on success.
[[nodiscard]] std::uint32_t ClearReadOnly(const FileLocation& location);
// Sets the read-only bit again (clears the owner's write bit).
void SetReadOnly(const FileLocation& location);

// Makes a new empty file named prefix (its first three characters), a hexadecimal
// number and ".TMP" in the folder; returns its Windows code on failure, 0 on success.
[[nodiscard]] std::uint32_t CreateUniqueFile(const FileLocation& directory, std::string_view prefix,
                                             FileLocation& created);

// What the last step of a copy does with an entry already at the target.
enum class ExistingTarget { Replace, Refuse };

// Copies the bytes, the permission bits and the modification time of a regular file
// into a new held partial copy beside the target (data/files/held_entries.h), then gives it the
// target's name: over an existing entry, or refusing one with ERROR_FILE_EXISTS. The
// partial copy never survives a failure, and one left by a killed run is recognisably
// ours. Returns the Windows code of a failure, 0 on success.
[[nodiscard]] std::uint32_t CopyFileThroughTemporary(const FileLocation& source,
                                                     const FileLocation& target,
                                                     ExistingTarget existing);

}  // namespace file_support
