#include "tool/startup/start_folder_path.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "foundation/files/path_links.h"

FileLocation FromStartFolder(std::string_view path) {
    // "\" separates as "/" does in every location, so "." and ".." after one are read
    // here too, before any folder of the path is made.
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::string absolute = std::filesystem::absolute(text).string();
    // A ".." is read as the system reads it, after the links before it; where those cannot
    // be followed (a loop), the path is kept as written, for the system to tell why.
    std::string read;
    return FileLocation(ReadDotDotAsTheSystemDoes(absolute, read) == 0 ? read : absolute);
}
