/*
 * Checks starting, joining and moving thread handles, and that throwing exit work ends no more
 * than its thread. Exit callbacks registered here stay for the whole process and run on each later
 * thread started by BeginThread, so thread-local flags limit their effect to the threads of the
 * test concerned.
 */
#include "foundation/threads/thread_start.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <new>

#include "foundation/errors/windows_error.h"
#include "foundation/threads/thread_exit.h"

namespace {

std::atomic<int> g_exitCallbacks{0};
thread_local bool t_invokedHere = false;

void CountExit() {
    if (t_invokedHere) ++g_exitCallbacks;
}

// Set by a callable whose thread's exit work is to find no memory left.
thread_local bool t_exitFindsNoMemory = false;

void ExitThatFindsNoMemory() {
    if (t_exitFindsNoMemory) throw std::bad_alloc();
}

class RecordingCallable : public Callable {
public:
    void Invoke() override {
        ++invocations;
        t_invokedHere = true;
        thread = pthread_self();
    }
    std::atomic<int> invocations{0};
    // Not atomic: the test reads it after JoinThread, which orders the worker's write before that
    // read.
    pthread_t thread{};
};

}  // namespace

TEST(ThreadStartTest, RunsTheCallableOnceOnItsOwnThreadThenTheThreadExitWork) {
    // The static initializer registers once even when the test is repeated in one process; a
    // second registration would count each exit twice.
    static const bool registered = (RegisterThreadExitCallback(&CountExit), true);
    ASSERT_TRUE(registered);
    const int exitsBefore = g_exitCallbacks;
    RecordingCallable callable;
    ThreadHandle handle = BeginThread(callable);
    EXPECT_TRUE(handle);
    JoinThread(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(callable.invocations, 1);
    EXPECT_FALSE(pthread_equal(callable.thread, pthread_self()));
    EXPECT_EQ(g_exitCallbacks - exitsBefore, 1);
}

TEST(ThreadStartTest, JoiningAnEmptyHandleDoesNothing) {
    ThreadHandle handle;
    EXPECT_NO_THROW(JoinThread(handle));
    RecordingCallable callable;
    ThreadHandle started = BeginThread(callable);
    ThreadHandle moved = std::move(started);
    // The move emptied this handle, so the call returns at once; the thread is joined through the
    // other one.
    EXPECT_NO_THROW(JoinThread(started));
    JoinThread(moved);
    EXPECT_EQ(callable.invocations, 1);
}

// As when memory runs out at the end of the run: the thread ends, the process goes on.
TEST(ThreadStartTest, ExitWorkThatThrowsEndsOnlyTheThread) {
    static const bool registered = (RegisterThreadExitCallback(&ExitThatFindsNoMemory), true);
    ASSERT_TRUE(registered);
    class FindsNoMemoryAtExit : public Callable {
    public:
        // Set on the worker itself, so the callback throws there and RunCallable must catch it.
        void Invoke() override { t_exitFindsNoMemory = true; }
    } callable;
    ThreadHandle handle = BeginThread(callable);
    JoinThread(handle);
    EXPECT_FALSE(handle);
}
