#pragma once
// Starting a thread that runs a Callable once, and waiting for it. The thread runs the
// thread-exit work after Invoke. An exception that leaves Invoke ends the process: a
// worker catches its own exceptions into a CaughtExceptionSlot, which its owner
// rethrows after JoinThread.

#include <pthread.h>

#include <optional>

#include "foundation/errors/thread_error.h"
#include "foundation/threads/callable.h"

// Owns a started thread until JoinThread. Destroying a handle that was not joined lets
// the thread run on by itself.
class ThreadHandle {
public:
    ThreadHandle() = default;
    ~ThreadHandle();
    ThreadHandle(ThreadHandle&& other) noexcept;
    ThreadHandle& operator=(ThreadHandle&& other) noexcept;

    explicit operator bool() const { return thread_.has_value(); }

private:
    friend ThreadHandle BeginThread(Callable& callable);
    friend void JoinThread(ThreadHandle& handle);

    std::optional<pthread_t> thread_;
};

// The callable must outlive the thread. Throws WindowsPlatform::ThreadError.
ThreadHandle BeginThread(Callable& callable);
// Waits without time limit for the thread to end and empties the handle; an empty
// handle is ignored. A failed wait throws Windows::Error.
void JoinThread(ThreadHandle& handle);
