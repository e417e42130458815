/*
 * Funnels both operations through one loop that takes a callable. The wrappers supply the name,
 * the locations for the log and a lambda, whose captured references stay valid because the loop
 * runs it before the wrapper returns.
 */
#include "data/directories/file_retry.h"

#include <chrono>

#include "data/directories/file_operations.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

template <typename Operation>
void Retry(std::string_view name, const FileLocation& first, const FileLocation* second,
           FileRetryLog& log, Operation operation) {
    std::chrono::milliseconds wait(40);
    for (int attempt = 1;; ++attempt) {
        try {
            operation();
            if (attempt > 1) log.OnRetrySuccess(name, first, second, attempt);
            return;
        } catch (const EmptyFileLocationError&) {
            // Caught ahead of the general handler, and the order matters: an empty location fails
            // the same way each time, so sleeping and trying again would gain nothing.
            throw;
        } catch (...) {
            if (attempt >= kMaximumFileAttempts) {
                log.OnRetryFailure(name, first, second, attempt);
                throw;
            }
        }
        WindowsPlatform::FileCalls().Sleep(wait);
        wait *= 2;
    }
}

}  // namespace

void ForceMoveFile(const FileLocation& source, const FileLocation& target, FileRetryLog& log) {
    Retry("ForceMoveFile", source, &target, log, [&] { MoveFileReplacing(source, target); });
}

void ForceNonexistence(const FileLocation& location, FileRetryLog& log) {
    Retry("ForceNonexistence", location, nullptr, log, [&] { DeleteIfExists(location); });
}
