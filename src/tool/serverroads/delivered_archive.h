#pragma once
// Whether an entry of the inbox already holds a site archive as delivered: a regular file
// of the archive's bytes, looked at where it stands. A symbolic link is never followed,
// so that a link to a file elsewhere (or to a device, a pipe or a folder) never counts
// as an archive that reached the server; neither does an entry that cannot be read.
// Reads through the FileSystemCalls seam, in blocks; raises nothing. Any thread.

#include "foundation/files/file_location.h"

[[nodiscard]] bool IsDeliveredArchive(const FileLocation& archive, const FileLocation& entry);
