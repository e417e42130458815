#pragma once
// Runs a download job on its own thread and waits for it through a finish signal, for
// the job tests. The runner keeps a reference to the job, so the test may read it after
// the job finished.

#include <chrono>

#include "foundation/threads/finish_signal.h"
#include "foundation/threads/threadable.h"
#include "history/jobthreads/job_thread.h"

namespace job_run_test {

class JobRunner {
public:
    // Takes the new job and starts it.
    template <typename Job>
    Job& Start(Job* job) {
        holder_ = ThreadableHolder(job);
        job->SetFinishSignal(&finished_);
        job->StartThread();
        return *job;
    }
    // False when the job did not finish within the limit.
    [[nodiscard]] bool Wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::uint64_t seen = finished_.GetCount();
            if (holder_.IsFinished()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            (void)finished_.WaitForChange(seen, left);
        }
    }
    bool HasFailed() const { return holder_->HasFailed(); }

private:
    // Declared first: a job that outlives a failed test may still notify it.
    FinishSignal finished_;
    ThreadableHolder holder_;
};

}  // namespace job_run_test
