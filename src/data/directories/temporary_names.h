#pragma once
// Uniquely named new files and folders. A unique file is created empty, named by the
// first three characters of the prefix, a hexadecimal number and ".TMP"; its failure
// is a Windows::Error for the system's code. The system's temporary folder is
// $TMPDIR, or /tmp when that is not set.

#include <optional>
#include <string_view>

#include "foundation/files/file_location.h"

FileLocation GetTempDirectory();
// Where a run's working folders go: the temporary root the user chose, else the system's.
FileLocation TemporaryRootOrDefault(const std::optional<FileLocation>& temporaryRoot);
FileLocation MakeUniqueTemporaryFile(const FileLocation& directory, std::string_view prefix);
// In the system's temporary folder, which is created first when missing.
FileLocation MakeUniqueTemporaryFile(std::string_view prefix);
// In the location when it is an existing folder, else in its parent folder.
FileLocation MakeUniqueTemporaryFileNear(const FileLocation& location, std::string_view prefix);
// A new empty folder; DirectoryCreateFailed or DirectoryExists when it cannot be made.
FileLocation MakeUniqueTemporaryDirectory(const FileLocation& directory, std::string_view prefix);
