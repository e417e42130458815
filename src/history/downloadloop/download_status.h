#pragma once
// The codes the download loop works with: the job statuses of the manager base, and 0
// for "no free job slot" (a refused submission) or "no job had finished" (a collection
// that found nothing). The numbers appear in the loop's debug lines.

#include <cstdint>

#include "net/jobs/job_status.h"

enum class DownloadStatus : std::uint32_t {
    None = 0,
    Stopped = 1,
    Succeeded = 2,
    Failed = 3,
    Running = 4,
    Startable = 5,
    Waiting = 6,
    DiskLimitExceeded = 7,
    DiskFreeExceeded = 8,
};

[[nodiscard]] constexpr DownloadStatus ToDownloadStatus(JobStatus status) {
    return static_cast<DownloadStatus>(static_cast<std::uint32_t>(status));
}

[[nodiscard]] constexpr std::uint32_t StatusCode(DownloadStatus status) {
    return static_cast<std::uint32_t>(status);
}
