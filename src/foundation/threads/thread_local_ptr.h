#pragma once
// ThreadLocalPtr: a per-thread pointer slot. Under DisposeByDeleting the slot owns its
// object and deletes it when replaced or when the thread ends (the slot registers
// itself with the thread-exit work); under DoNotDispose it only points. Meant for
// objects that live from start-up to process exit. Failures of the system's slot
// calls raise Windows::Error.

#include <pthread.h>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/thread_exit.h"

struct DisposeByDeleting {
    template <typename T>
    static void Dispose(T* value) {
        delete value;
    }
};

struct DoNotDispose {
    template <typename T>
    static void Dispose(T*) {}
};

template <typename T, typename DisposePolicy = DisposeByDeleting>
class ThreadLocalPtr : public Callable {
public:
    ThreadLocalPtr() {
        CheckWin32Result(WindowsErrorFromErrno(::pthread_key_create(&key_, nullptr)));
        RegisterThreadExitCallable(this);
    }
    ThreadLocalPtr(const ThreadLocalPtr&) = delete;
    ThreadLocalPtr& operator=(const ThreadLocalPtr&) = delete;

    ~ThreadLocalPtr() override {
        UnregisterThreadExitCallable(this);
        Invoke();
        ::pthread_key_delete(key_);
    }

    T* Get() const { return static_cast<T*>(::pthread_getspecific(key_)); }

    // Storing the value the slot already holds changes and disposes of nothing.
    void Reset(T* value) {
        T* old = Get();
        if (old == value) return;
        CheckWin32Result(WindowsErrorFromErrno(::pthread_setspecific(key_, value)));
        DisposePolicy::Dispose(old);
    }

    // Disposes of the calling thread's value: the thread-exit step.
    void Invoke() override {
        T* old = Get();
        if (old == nullptr) return;
        ::pthread_setspecific(key_, nullptr);
        DisposePolicy::Dispose(old);
    }

private:
    pthread_key_t key_{};
};
