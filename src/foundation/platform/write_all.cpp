/*
 * Writes a buffer at a file offset by shrinking the view and moving the offset by what each
 * positioned write took, until nothing is left.
 */
#include "foundation/platform/write_all.h"

#include <cerrno>

#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/windows_error_codes.h"

namespace WindowsPlatform {

std::uint32_t WriteAll(int fd, std::string_view bytes, off_t offset) {
    FileSystemCalls& calls = FileCalls();
    while (!bytes.empty()) {
        const ssize_t written = calls.PWrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return WindowsErrorFromErrno(errno, FileOperation::Write);
        }
        // Neither bytes nor offset would move after such a write, so going on could loop forever.
        if (written == 0) return ERROR_WRITE_FAULT;
        // Of 10 bytes at offset 0, a write that takes 4 leaves 6 for offset 4.
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return ERROR_SUCCESS;
}

}  // namespace WindowsPlatform
