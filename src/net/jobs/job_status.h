#pragma once
// The state of a download job as DownloadManager::GetJobStatus reports it to the
// download loop. The numbers are the codes the loop compares against; 0 is not used.

#include <cstdint>

enum class JobStatus : std::uint32_t {
    Stopped = 1,
    Succeeded = 2,
    Failed = 3,
    Running = 4,
    Startable = 5,
    Waiting = 6,
    DiskLimitExceeded = 7,
    DiskFreeExceeded = 8,
};

// Whether GetJobStatus holds a job back while its retry back-off runs.
enum class BackOff { Honour, Ignore };
