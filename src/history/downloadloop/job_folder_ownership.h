#pragma once
// Whether a path in the cache folder named like a job id is a job folder that Ferrio
// made, which may be deleted, or something of the user's, which must stay. A job folder
// holds only plain files that a job writes: its outcome files ("0", "failed",
// "lastFailure", "retry", "pending"), downloads named "__d..." and the temporary files
// of a transfer. Reads the folder; main thread.

#include "foundation/files/file_location.h"

enum class JobFolderOwner { Nothing, Ferrio, User };

// Nothing when no file or folder is at the path. An empty folder is Ferrio's: a job
// folder exists before its first file. Links and plain files are the user's.
[[nodiscard]] JobFolderOwner FindJobFolderOwner(const FileLocation& path);
