/*
 * Starts a joinable POSIX thread that invokes a callable and then runs the thread-exit work. A
 * handle owns the thread until it is joined, or detaches it when dropped, so the system can
 * reclaim it either way.
 */
#include "foundation/threads/thread_start.h"

#include <utility>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/threads/thread_exit.h"

namespace {

void* RunCallable(void* argument) {
    static_cast<Callable*>(argument)->Invoke();
    try {
        RunThreadExitCallbacks();
    } catch (...) {
        // An exception must not end the process from a thread's last step (a callback that
        // finds no memory left).
    }
    return nullptr;
}

}  // namespace

ThreadHandle::~ThreadHandle() {
    if (thread_) pthread_detach(*thread_);
}

// Moving an optional leaves its source filled, so the source is emptied explicitly; otherwise both
// destructors would detach the same thread.
ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept
    : thread_(std::exchange(other.thread_, std::nullopt)) {}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
    if (this != &other) {
        if (thread_) pthread_detach(*thread_);
        thread_ = std::exchange(other.thread_, std::nullopt);
    }
    return *this;
}

ThreadHandle BeginThread(Callable& callable) {
    pthread_t thread;
    int error = pthread_create(&thread, nullptr, &RunCallable, &callable);
    if (error != 0) throw WindowsPlatform::ThreadError(error);
    ThreadHandle handle;
    handle.thread_ = thread;
    return handle;
}

void JoinThread(ThreadHandle& handle) {
    if (!handle.thread_) return;
    int error = pthread_join(*handle.thread_, nullptr);
    if (error != 0) {
        WindowsPlatform::SetLastErrorFromErrno(error);
        ThrowLastError();
    }
    // A joined thread must not be joined or detached again; emptying the handle keeps its
    // destructor from doing so.
    handle.thread_.reset();
}
