#pragma once
// Writing a whole buffer through FileCalls(): a short write is followed up, and a write
// interrupted by a signal is made again, so that a disk filling part-way reports
// itself as full. Any thread may call it; it throws nothing.

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace WindowsPlatform {

// Writes bytes to fd from offset on. Answers 0, or the Windows code of the write that
// failed (ERROR_WRITE_FAULT for one that took no bytes); the bytes before it are
// written.
[[nodiscard]] std::uint32_t WriteAll(int fd, std::string_view bytes, off_t offset = 0);

}  // namespace WindowsPlatform
