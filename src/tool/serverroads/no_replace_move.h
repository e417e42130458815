#pragma once
// Moves a file to a name that must not exist yet, without a window in which an entry
// appearing there meanwhile is replaced: within a file system the move is one rename
// that refuses an existing target; across file systems the bytes are first copied
// under a temporary name beside the target (CopyFileWithoutReplacing), and only the
// complete copy is given the target's name, refusing an entry there; then the source
// is deleted. Throws
// FileFoundError when the target exists and the file layer's FileIOError subclasses
// otherwise; the target is then absent or complete. A target that must survive a crash
// has its copy flushed to disk before it takes the name, and its folder after. Any
// thread.

#include "data/files/write_durability.h"
#include "foundation/files/file_location.h"

void MoveFileWithoutReplacing(const FileLocation& source, const FileLocation& target,
                              WriteDurability durability);
