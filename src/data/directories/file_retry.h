#pragma once
// The two retrying file operations. Each runs its operation up to 9 times, sleeping
// 40 ms before the second attempt and doubling the wait each time (10.2 s in all, not
// interruptible), and passes the last attempt's exception on. An empty location is
// refused at once, without retry or log call. The log hears of a success after
// retries and of the final failure.

#include <string_view>

#include "foundation/files/file_location.h"

class FileRetryLog {
public:
    virtual ~FileRetryLog() = default;
    // second is null for operations on one location.
    virtual void OnRetrySuccess(std::string_view /*operation*/, const FileLocation& /*first*/,
                                const FileLocation* /*second*/, int /*attempts*/) {}
    virtual void OnRetryFailure(std::string_view /*operation*/, const FileLocation& /*first*/,
                                const FileLocation* /*second*/, int /*attempts*/) {}
};

inline constexpr int kMaximumFileAttempts = 9;

// MoveFileReplacing, retried as "ForceMoveFile".
void ForceMoveFile(const FileLocation& source, const FileLocation& target, FileRetryLog& log);
// DeleteIfExists, retried as "ForceNonexistence".
void ForceNonexistence(const FileLocation& location, FileRetryLog& log);
