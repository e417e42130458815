#pragma once
// RetryFile: the "retry" file of a job folder, three little-endian int32 values (the
// format value 16, the failed attempts so far, the last failure in whole minutes since
// 1970 UTC, truncated to 32 bits), and the doubling back-off read from it. Load and Save
// never throw file errors: an unreadable file means no back-off, and a failed save is
// dropped. One thread at a time.

#include <cstdint>

#include "foundation/files/file_location.h"

class RetryFile {
public:
    static constexpr std::int32_t kFormat = 16;

    explicit RetryFile(const FileLocation& jobFolder);

    // False, with the values 16, 0, 0, when the file cannot be read whole.
    [[nodiscard]] bool Load();
    // Writes 16 and the two values in place of the file.
    void Save();
    void Remove();

    std::int32_t GetFailures() const { return failures_; }
    void SetFailures(std::int32_t failures) { failures_ = failures; }
    std::uint32_t GetLastFailureMinutes() const { return lastFailureMinutes_; }
    void SetLastFailureMinutes(std::uint32_t minutes) { lastFailureMinutes_ = minutes; }

    // Whether another attempt is due: the wait is the first wait doubled for each
    // failure beyond the first, capped at the maximum, and written to wait; due once the
    // last failure lies that many minutes in the past. True (wait untouched) without a
    // readable file.
    [[nodiscard]] bool RetryDue(std::uint32_t firstWaitMinutes, std::uint32_t maximumWaitMinutes,
                                std::uint32_t& waitMinutes);

private:
    void ResetValues();

    FileLocation location_;
    std::int32_t format_ = kFormat;
    std::int32_t failures_ = 0;
    std::uint32_t lastFailureMinutes_ = 0;
};

// The current UTC time in whole minutes since 1970, truncated to 32 bits.
std::uint32_t GetCurrentSystemMinutes();
