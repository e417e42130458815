#include "tool/startup/start_folder_path.h"

#include <algorithm>
#include <filesystem>
#include <string>

FileLocation FromStartFolder(std::string_view path) {
    // "\" separates as "/" does in every location, so "." and ".." after one are read
    // here too, before any folder of the path is made.
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return FileLocation(std::filesystem::absolute(text).lexically_normal().string());
}
