/*
 * Runs jobs on worker threads and checks how they end: by cancellation, by an exception, by a
 * thread that could not start, or by holders letting go. The jobs report their deletion or the
 * thread-exit work by setting events that live in the test body. They keep references to these
 * events, so an event is declared before the holder and has to outlast the job. Where the worker
 * may do the last step the tests wait with a limit; where the calling thread does it they check
 * with a wait of 0.
 */
#include "foundation/threads/threadable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "foundation/errors/thread_error.h"
#include "foundation/threads/internal/thread_start.h"
#include "foundation/threads/manual_reset_event.h"
#include "foundation/threads/thread_local_ptr.h"

namespace {

constexpr std::int64_t kPatience = 10'000'000;

// A worker that waits until cancelled, or throws at once when told to.
class SampleJob : public Threadable {
public:
    SampleJob(ManualResetEvent& destroyed, bool throws) : destroyed_(destroyed), throws_(throws) {}
    // Runs on whichever thread drops the last reference, so the event tells of the deletion even
    // when the worker does it.
    ~SampleJob() override { destroyed_.Set(); }

    ManualResetEvent cancel;
    std::atomic<int> runs{0};

protected:
    void Run() override {
        // Counted before the throw, so a run that fails is counted too.
        ++runs;
        if (throws_) throw std::runtime_error("worker failed");
        // The worker stays here, holding its reference, until the test sets cancel; without that
        // the job would not finish.
        cancel.Wait(kWaitForever);
    }

private:
    ManualResetEvent& destroyed_;
    bool throws_;
};

bool WaitUntilFinished(const ThreadableHolder& job) {
    // 1000 rounds of 5 ms give a job at least 5 seconds; an empty holder passes at once.
    for (int i = 0; i < 1000 && !job.IsFinished(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return job.IsFinished();
}

TEST(ThreadableTest, StartedOnceCancelledAndJoined) {
    ManualResetEvent destroyed;
    ThreadableHolder job(new SampleJob(destroyed, false));
    auto* sample = static_cast<SampleJob*>(job.Get());
    job->StartThread();
    // A second worker would raise runs to 2, which the check after the join would show.
    job->StartThread();
    EXPECT_FALSE(job.IsFinished());

    sample->cancel.Set();
    ASSERT_TRUE(WaitUntilFinished(job));
    EXPECT_EQ(sample->runs, 1);
    EXPECT_FALSE(job->HasFailed());

    job.Release();
    EXPECT_TRUE(job.IsFinished());
    // The worker may still hold its reference when the finished flag is seen, so the deletion can
    // come after Release returns.
    EXPECT_TRUE(destroyed.Wait(kPatience));
}

// Deletes its probe when the worker's thread-exit work runs.
struct ExitProbe {
    ManualResetEvent* disposed;
    ~ExitProbe() { disposed->Set(); }
};

ThreadLocalPtr<ExitProbe>& ExitProbeSlot() {
    static ThreadLocalPtr<ExitProbe> slot;
    return slot;
}

class ThrowingJob : public Threadable {
public:
    explicit ThrowingJob(ManualResetEvent& disposed) : disposed_(disposed) {}

protected:
    void Run() override {
        // Stored before the throw, so the exit work has a probe to delete although Run ends by an
        // exception.
        ExitProbeSlot().Reset(new ExitProbe{&disposed_});
        throw std::runtime_error("worker failed");
    }

private:
    ManualResetEvent& disposed_;
};

TEST(ThreadableTest, ThrowingRunFailsTheJobAndStillRunsThreadExitWork) {
    ManualResetEvent disposed;
    ThreadableHolder job(new ThrowingJob(disposed));
    job->StartThread();
    ASSERT_TRUE(WaitUntilFinished(job));
    EXPECT_TRUE(job->HasFailed());
    EXPECT_TRUE(disposed.Wait(kPatience));
}

void FailingStarter(ThreadEntry, void*) {
    throw std::system_error(EAGAIN, std::generic_category());
}

TEST(ThreadableTest, ThreadThatCannotStartLeavesAFinishedFailedJob) {
    ManualResetEvent destroyed;
    ThreadableHolder job(new SampleJob(destroyed, false));
    ThreadStarter previous = SetThreadStarter(&FailingStarter);
    job->StartThread();
    // Put back before the checks, so that none of them runs with the failing starter in place.
    SetThreadStarter(previous);

    EXPECT_TRUE(job.IsFinished());
    EXPECT_TRUE(job->HasFailed());
    EXPECT_EQ(static_cast<SampleJob*>(job.Get())->runs, 0);
    EXPECT_FALSE(destroyed.Wait(0));  // the owner's reference keeps it
    // A count of 0 shows that the failed start also gave back the reference meant for the worker.
    EXPECT_EQ(job.Release(), 0);
    EXPECT_TRUE(destroyed.Wait(0));
}

TEST(ThreadableTest, HoldersCountReferences) {
    ManualResetEvent destroyed;
    ThreadableHolder first(new SampleJob(destroyed, false));
    ThreadableHolder second(first);
    // The move takes over the reference of second, so the count stays at 2: first leaves 1, and
    // moved then leaves 0 and deletes the job.
    ThreadableHolder moved(std::move(second));
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_TRUE(second.IsFinished());
    EXPECT_EQ(first.Release(), 1);
    EXPECT_FALSE(destroyed.Wait(0));
    EXPECT_EQ(moved.Release(), 0);
    EXPECT_TRUE(destroyed.Wait(0));
    EXPECT_EQ(moved.Release(), 0);
}

// A run stopped by it says what it could not do, not only the class.
TEST(ThreadableTest, ThreadErrorSaysWhatCouldNotBeDone) {
    const struct {
        int errorNumber;
        const char* message;
    } cases[] = {
        {EAGAIN,
         "A thread could not be started: the system lacks the memory or the resources for "
         "another thread."},
        {EPERM, "A thread could not be started: Operation not permitted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorNumber);
        const WindowsPlatform::ThreadError error(c.errorNumber);
        EXPECT_EQ(error.GetErrorNumber(), c.errorNumber);
        EXPECT_EQ(error.GetMessageText(), c.message);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The owner wakes on the signal and must then find the job finished: the flag is set
// before the signal is notified, for a job that returns and for one that throws.
TEST(ThreadableTest, FinishSignalWakesTheOwnerAfterTheFinishedFlag) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throwing job" : "returning job");
        FinishSignal signal;
        ManualResetEvent destroyed;
        ThreadableHolder job(new SampleJob(destroyed, throws));
        job->SetFinishSignal(&signal);
        // Read before the start: a worker that notifies before the wait begins has then already
        // changed the count, and the wait returns at once.
        const std::uint64_t seen = signal.GetCount();
        job->StartThread();

        static_cast<SampleJob*>(job.Get())->cancel.Set();
        ASSERT_TRUE(signal.WaitForChange(seen, std::chrono::seconds(10)));
        EXPECT_TRUE(job.IsFinished());
        EXPECT_EQ(job->HasFailed(), throws);
        // The worker deletes the job, which sets destroyed: it must not outlive the loop.
        job.Release();
        ASSERT_TRUE(destroyed.Wait(kPatience));
    }
}

TEST(ThreadableTest, FinishSignalWaitEndsAtItsLimitWithoutANotification) {
    FinishSignal signal;
    std::atomic<bool> finished{false};
    signal.Notify(finished);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(signal.WaitForChange(0, std::chrono::milliseconds(0)));
    const auto start = std::chrono::steady_clock::now();
    // Waiting on the current count with nobody left to notify has to run into the limit.
    EXPECT_FALSE(signal.WaitForChange(signal.GetCount(), std::chrono::milliseconds(50)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace
