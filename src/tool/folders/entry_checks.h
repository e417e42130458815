#pragma once
// Whether a regular file or a folder stands at a location, for the checks that decide
// a road; a symbolic link counts as what it leads to, and one that leads nowhere as
// missing. An entry that cannot be looked up counts as missing. Never throws.

#include "foundation/files/file_location.h"

[[nodiscard]] bool FileExists(const FileLocation& location);
[[nodiscard]] bool FolderExists(const FileLocation& location);
