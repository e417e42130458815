#pragma once
// Turns a POSIX errno into the Windows error code that callers switch on, so that a
// failure reads and behaves the same as on Windows. An errno without a Windows
// counterpart is kept as kErrnoErrorBase + errno (an application-defined code whose
// text is strerror's). Touches the file system only to tell a missing file from a
// missing folder (through FileCalls()). Any thread may call these.

#include <cstdint>
#include <optional>
#include <string_view>

// What the failed call was doing; some errno values mean different things per kind.
enum class FileOperation { Other, Read, Write, CreateFolder, Lock };

// Bit 29 marks application-defined codes, which Windows itself never uses.
inline constexpr std::uint32_t kErrnoErrorBase = 0x20000000;

// path is the location the call worked on; with ENOENT it decides between 2 (file not
// found) and 3 (its folder not found).
[[nodiscard]] std::uint32_t WindowsErrorFromErrno(int error,
                                                  FileOperation operation = FileOperation::Other,
                                                  std::string_view path = {});

// The errno kept in a code made by WindowsErrorFromErrno for an unmapped errno.
[[nodiscard]] std::optional<int> ErrnoOfWindowsError(std::uint32_t code);

namespace WindowsPlatform {
// Sets the thread's last error from an errno; returns the code.
std::uint32_t SetLastErrorFromErrno(int error, FileOperation operation = FileOperation::Other,
                                    std::string_view path = {});
}  // namespace WindowsPlatform
