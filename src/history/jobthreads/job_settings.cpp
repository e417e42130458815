/*
 * Keeps the settings that all jobs share in one record for the whole process. Each accessor locks
 * the record for a single field and hands out a copy, so a job sees a change the next time it
 * asks. Two calls in a row are not one snapshot, since another thread may write in between.
 */
#include "foundation/threads/critical_section.h"
#include "history/jobthreads/job_thread.h"

namespace {

struct JobSettings {
    CriticalSection lock;
    std::uint32_t retryLimit = 432;
    std::int32_t firstRetryWaitMinutes = 1;
    std::int32_t maxRetryWaitMinutes = 10;
    // 300 seconds, in the unit that GetSocketTimeout returns.
    std::int64_t socketTimeoutMicroseconds = 300'000'000;
    DownloadThrottling throttling;
};

// Built on the first call; the language makes that first initialisation thread-safe.
JobSettings& Settings() {
    static JobSettings settings;
    return settings;
}

}  // namespace

void JobThread::SetRetryLimit(std::uint32_t limit) {
    CriticalSectionGuard guard(Settings().lock);
    Settings().retryLimit = limit;
}

std::uint32_t JobThread::GetRetryLimit() {
    CriticalSectionGuard guard(Settings().lock);
    return Settings().retryLimit;
}

void JobThread::SetFirstRetryWaitMinutes(std::int32_t minutes) {
    CriticalSectionGuard guard(Settings().lock);
    Settings().firstRetryWaitMinutes = minutes;
}

std::int32_t JobThread::GetFirstRetryWaitMinutes() {
    CriticalSectionGuard guard(Settings().lock);
    return Settings().firstRetryWaitMinutes;
}

std::int32_t JobThread::GetMaxRetryWaitMinutes() {
    CriticalSectionGuard guard(Settings().lock);
    return Settings().maxRetryWaitMinutes;
}

void JobThread::SetSocketTimeoutSeconds(std::int64_t seconds) {
    CriticalSectionGuard guard(Settings().lock);
    // Callers give seconds but the record holds microseconds: 30 becomes 30,000,000.
    Settings().socketTimeoutMicroseconds = seconds * 1'000'000;
}

std::int64_t JobThread::GetSocketTimeout() {
    CriticalSectionGuard guard(Settings().lock);
    return Settings().socketTimeoutMicroseconds;
}

DownloadThrottling JobThread::GetThrottling() {
    CriticalSectionGuard guard(Settings().lock);
    // The returned copy is made before the guard releases the lock.
    return Settings().throttling;
}
