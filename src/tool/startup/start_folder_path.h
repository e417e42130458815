#pragma once
// The file a command-line text names: a relative path is taken from where the user
// started the tool, not from the tool folder, and a ".." in it leaves the folder that the
// path so far leads to, its symbolic links followed, as the system reads it. Reads the
// current folder and the links on the way; any thread.

#include <string_view>

#include "foundation/files/file_location.h"

[[nodiscard]] FileLocation FromStartFolder(std::string_view path);
