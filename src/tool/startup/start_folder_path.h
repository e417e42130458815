#pragma once
// The file a command-line text names: a relative path is taken from where the user
// started the tool, not from the tool folder. Pure apart from reading the current
// folder; any thread.

#include <string_view>

#include "foundation/files/file_location.h"

[[nodiscard]] FileLocation FromStartFolder(std::string_view path);
