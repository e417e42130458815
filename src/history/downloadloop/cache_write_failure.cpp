/*
 * Words a refused write for the user, and tells a full disk from other refusals first because its
 * sentence leaves out the system's text.
 */
#include "history/downloadloop/cache_write_failure.h"

#include "foundation/errors/windows_error.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/text/ascii_case.h"

bool IsDiskFullCode(std::uint32_t code) {
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

std::string DescribeCacheWriteFailure(std::uint32_t code, std::string_view what) {
    if (IsDiskFullCode(code)) {
        return std::string("The cache disk is full: ").append(what).append(".");
    }
    std::string reason(what);
    // An empty text has no first letter to raise.
    if (!reason.empty()) reason[0] = AsciiToUpper(reason[0]);
    return reason.append(": ").append(SystemMessageText(code));
}
