#pragma once
// The Windows code of a failed file call, for the file layer. Which exception a code
// raises is ThrowFileIOError's to say (foundation/files/file_io_error.h).

#include <cstdint>
#include <string_view>

#include "foundation/platform/errno_mapping.h"

namespace file_errors {

// The Windows code of the errno the last call left, recorded as the thread's last error.
[[nodiscard]] std::uint32_t LastCode(FileOperation operation, std::string_view path);

}  // namespace file_errors
