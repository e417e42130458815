#pragma once
// The response archive "FerrioResponse": every entry of a folder of mirror archives, in
// the folder's listing order, as one member each (a subfolder as a folder entry without
// its contents), named by the entry's name and stamped with the time it was packed, in
// the "##SC001" compressed member archive with 32-bit sizes. The archive is written
// under a unique temporary name in a held working folder and moved over the response
// only when complete, so a failure leaves an earlier response as it was and no temporary
// file, and a killed run's partial one goes with its folder. Errors: the file
// layer's FileIOError family and the archive writer's. Main or worker thread.

#include <optional>

#include "foundation/files/file_location.h"

enum class ResponseMessages { Quiet, Verbose };

// Writes the archive into a temporary file in a working folder in the temporary root (the
// system temporary folder when none) and moves it onto the target; progress goes to the
// tool log only.
void PackResponseArchive(const FileLocation& archiveFolder, const FileLocation& responseFile,
                         const std::optional<FileLocation>& temporaryRoot);

// As PackResponseArchive, with "Creating FerrioResponse..." first when verbose and
// "Response file FerrioResponse created." on the console at the end.
void WriteResponseArchive(const FileLocation& archiveFolder, const FileLocation& responseFile,
                          const std::optional<FileLocation>& temporaryRoot,
                          ResponseMessages messages);
