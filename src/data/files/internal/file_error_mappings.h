#pragma once
// The Windows codes of failed file calls, and the four tables that turn such a code
// into the exception naming the file. Code 0 throws nothing in every table.

#include <cstdint>
#include <string_view>

#include "foundation/platform/errno_mapping.h"

namespace file_errors {

// The Windows code of the errno the last call left, recorded as the thread's last error.
std::uint32_t LastCode(FileOperation operation, std::string_view path);

// Opening, closing and sizing an open file: the general table, except that 38 and the
// seek codes raise a plain FileIOError.
void ThrowOpenError(std::string_view path, std::uint32_t code);
// Flushing: as opening, but 80 and 183 raise FileFoundError.
void ThrowFlushError(std::string_view path, std::uint32_t code);
void ThrowWriteError(std::string_view path, std::uint32_t code);
void ThrowReadError(std::string_view path, std::uint32_t code);

}  // namespace file_errors
