#pragma once
// The folder that -remotedir names receives the request in a folder of its own,
// kRequestFolderName ("ferrio"), which is made with its missing ancestors. The folder
// is often the one that holds the program, which bears the same name. Main thread.

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

// A file stands where the request folder, or a folder above it, goes: "A file stands
// where the request folder goes: {file}. Choose another folder for -remotedir, or move
// the file away."
class RequestFolderBlockedByFile : public ExceptionPL {
public:
    explicit RequestFolderBlockedByFile(std::string_view file);
};

// Makes the request folder in the remote folder and answers it. Throws
// RequestFolderBlockedByFile, and the file layer's other FileIOError subclasses.
[[nodiscard]] FileLocation MakeRequestFolder(const FileLocation& remote);
