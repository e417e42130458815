#include "tool/startup/start_folder_path.h"

#include <filesystem>

FileLocation FromStartFolder(std::string_view path) {
    return FileLocation(std::filesystem::absolute(path).lexically_normal().string());
}
