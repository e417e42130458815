#pragma once
// The folder that -remotedir names receives the request in a folder of its own,
// kRequestFolderName ("ferrio"), which is made with its missing ancestors. The folder
// is often the one that holds the program, which bears the same name. Main thread.

#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

// A file stands where the request folder, or a folder above it, goes: "A file stands
// where the request folder goes: {file}. Choose another folder for -remotedir, or move
// the file away."
class RequestFolderBlockedByFile : public ExceptionPL {
public:
    explicit RequestFolderBlockedByFile(std::string_view file);
};

// The request folder, and the folders that making it made (the deepest first), so that
// a run that fails leaves none of them behind empty.
struct MadeRequestFolder {
    FileLocation folder;
    std::vector<FileLocation> made;
};

// Makes the request folder in the remote folder and answers it. Throws
// RequestFolderBlockedByFile, and the file layer's other FileIOError subclasses.
[[nodiscard]] MadeRequestFolder MakeRequestFolder(const FileLocation& remote);

// Removes the folders that making the request folder made, the deepest first, while they
// are empty: a folder that holds what the run wrote stays. Never throws.
void RemoveEmptyMadeFolders(const MadeRequestFolder& request) noexcept;
