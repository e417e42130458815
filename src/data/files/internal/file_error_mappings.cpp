/*
 * Reads errno as it stands, so no other call may come between the failure and this one.
 */
#include "data/files/internal/file_error_mappings.h"

#include <cerrno>

namespace file_errors {

std::uint32_t LastCode(FileOperation operation, std::string_view path) {
    return WindowsPlatform::SetLastErrorFromErrno(errno, operation, path);
}

}  // namespace file_errors
