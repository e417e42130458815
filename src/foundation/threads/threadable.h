#pragma once
// Threadable: a reference-counted object that owns one worker thread running its Run.
// The running thread holds a reference, so the object lives until both the thread and
// its owners have let go; the last ThreadableHolder to release it deletes it. An
// exception escaping Run, or a thread that could not start, only sets the failed flag
// (callers that need the exception use the Callable thread start). Owners poll
// IsFinished, or wait on a FinishSignal through which the worker sets its finished flag
// (the failed flag is set before it); the worker runs the thread-exit work at its end.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/threads/finish_signal.h"

class Threadable {
public:
    Threadable() = default;
    Threadable(const Threadable&) = delete;
    Threadable& operator=(const Threadable&) = delete;
    // Never waits for the thread.
    virtual ~Threadable() = default;

    std::int32_t AddReference();
    // Leaves a count of 0 as it is.
    std::int32_t ReleaseReference();

    // Set before StartThread; the signal must stay until the owner saw the job finished.
    void SetFinishSignal(FinishSignal* signal) { finishSignal_ = signal; }
    // Starts the worker once; a later call does nothing. Call while holding a reference.
    void StartThread();
    bool IsFinished() const { return finished_.load(); }
    bool HasFailed() const { return failed_.load(); }

protected:
    virtual void Run() = 0;

private:
    static void ThreadMain(void* holder);
    // Through the finish signal when there is one, so that an owner that sees the flag
    // may destroy the signal.
    void MarkFinished();

    std::mutex referenceLock_;
    std::int32_t references_ = 0;
    bool started_ = false;
    FinishSignal* finishSignal_ = nullptr;
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
};

// Holds one reference to a Threadable; an empty holder holds none.
class ThreadableHolder {
public:
    ThreadableHolder() = default;
    explicit ThreadableHolder(Threadable* threadable);
    ThreadableHolder(const ThreadableHolder& other);
    ThreadableHolder(ThreadableHolder&& other) noexcept;
    ThreadableHolder& operator=(ThreadableHolder other) noexcept;
    ~ThreadableHolder() { Release(); }

    // Drops the reference and empties the holder; the object is deleted when that was
    // the last one (a failure of its destructor is swallowed). Returns the count left.
    std::int32_t Release() noexcept;

    Threadable* Get() const { return threadable_; }
    Threadable* operator->() const { return threadable_; }
    // True for an empty holder.
    bool IsFinished() const { return threadable_ == nullptr || threadable_->IsFinished(); }

private:
    Threadable* threadable_ = nullptr;
};
