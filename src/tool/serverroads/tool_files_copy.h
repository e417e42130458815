#pragma once
// The copy of the tool that travels with a request: the running program and the CA
// bundle ("ca-bundle.crt" from the folder "Reference" of the tool folder), each put
// into the destination folder under its own file name when nothing of that name is
// there. A file already there is never replaced, whatever its age or content. A copy
// reaches its name only when complete. Failures are the file layer's FileIOError
// subclasses (FileNotFoundError for a missing source); files copied before stay.
// The copied program runs where the same Debian libraries are installed.

#include <string_view>

#include "foundation/files/file_location.h"

// The copy set taken from the tool folder, the program being the file of that name.
void CopyToolFiles(const FileLocation& toolFolder, std::string_view programFileName,
                   const FileLocation& destination);
// The copy set of the running program.
void CopyToolFiles(const FileLocation& destination);
