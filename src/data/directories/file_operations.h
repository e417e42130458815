#pragma once
// Deleting, copying and moving single entries. Read-only entries are deleted and
// replaced like any other. A copy is written beside its target under a temporary
// name that marks it as ours and given the target's name only when complete, so a
// failed copy leaves the target as it was; the partial copy of a killed run is removed
// by RemoveLeftoversOfEarlierRuns (leftover_removal.h). Moves across file systems copy
// and then delete the source. An empty location raises EmptyFileLocationError first;
// other failures are FileIOError subclasses.

#include "foundation/files/file_location.h"

// Deletes a file (FileNotFoundError for a missing entry or a folder).
void DeleteFileChecked(const FileLocation& location);
// Deletes a file or an empty folder; nothing when nothing is there.
void DeleteIfExists(const FileLocation& location);
// As DeleteIfExists, ignoring every error: cleanup while another failure passes on.
void DeleteQuietly(const FileLocation& location) noexcept;
// Copies a file over whatever file (or empty folder) stands at the target.
void CopyFileReplacing(const FileLocation& source, const FileLocation& target);
// Copies a file to a name that must be free: FileFoundError (code 80) when an entry is
// there or appears there before the copy is complete, which it then leaves alone.
void CopyFileWithoutReplacing(const FileLocation& source, const FileLocation& target);
// Moves an entry; FileFoundError when the target exists.
void MoveFileChecked(const FileLocation& source, const FileLocation& target);
// Moves an entry over an existing target of the same kind; DirectoryFoundError, naming
// the folder, when one of them is a folder and the other is not.
void MoveFileReplacing(const FileLocation& source, const FileLocation& target);
// As MoveFileChecked and MoveFileReplacing, in one system call when the target's name is
// free, as it is where these are called: the checks that tell why a move fails run only
// when the one call did not move the entry.
void MoveToFreeNameChecked(const FileLocation& source, const FileLocation& target);
void MoveToFreeNameReplacing(const FileLocation& source, const FileLocation& target);
