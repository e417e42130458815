/*
 * Runs a reference-counted object once on a detached thread. StartThread gives that thread a
 * holder of its own, which keeps the object alive until ThreadMain has published the result, even
 * if the other holders let go meanwhile. An exception from Run becomes the failed flag.
 */
#include "foundation/threads/threadable.h"

#include <utility>

#include "foundation/threads/internal/thread_start.h"
#include "foundation/threads/thread_exit.h"

std::int32_t Threadable::AddReference() {
    std::lock_guard<std::mutex> lock(referenceLock_);
    return ++references_;
}

std::int32_t Threadable::ReleaseReference() {
    std::lock_guard<std::mutex> lock(referenceLock_);
    if (references_ > 0) --references_;
    return references_;
}

void Threadable::StartThread() {
    if (started_) return;
    // Stays set when the start fails, so a later call does not try again.
    started_ = true;
    auto* holder = new ThreadableHolder(this);
    try {
        StartDetachedThread(&Threadable::ThreadMain, holder);
    } catch (...) {
        // Set before finishing, so an owner that sees the finished flag finds the failure already
        // recorded.
        failed_ = true;
        MarkFinished();
        delete holder;
    }
}

void Threadable::MarkFinished() {
    if (finishSignal_ != nullptr) {
        finishSignal_->Notify(finished_);
    } else {
        finished_ = true;
    }
}

void Threadable::ThreadMain(void* argument) {
    auto* holder = static_cast<ThreadableHolder*>(argument);
    try {
        holder->Get()->Run();
    } catch (...) {
        holder->Get()->failed_ = true;
    }
    holder->Get()->MarkFinished();
    // The object may be gone after this, so it follows MarkFinished. It precedes the exit work,
    // which can then still free thread-local values that the object's destructor leaves behind.
    delete holder;
    try {
        RunThreadExitCallbacks();
    } catch (...) {
        // An exception must not end the process from a worker's last step.
    }
}

ThreadableHolder::ThreadableHolder(Threadable* threadable) : threadable_(threadable) {
    if (threadable_ != nullptr) threadable_->AddReference();
}

ThreadableHolder::ThreadableHolder(const ThreadableHolder& other)
    : ThreadableHolder(other.threadable_) {}

ThreadableHolder::ThreadableHolder(ThreadableHolder&& other) noexcept
    : threadable_(std::exchange(other.threadable_, nullptr)) {}

ThreadableHolder& ThreadableHolder::operator=(ThreadableHolder other) noexcept {
    // The parameter already holds its own reference; the swap leaves the old object to it, which
    // also makes self-assignment harmless.
    std::swap(threadable_, other.threadable_);
    return *this;
}

std::int32_t ThreadableHolder::Release() noexcept {
    Threadable* threadable = std::exchange(threadable_, nullptr);
    if (threadable == nullptr) return 0;
    // With two holders, the first release gets 1 and returns; the second gets 0 and deletes.
    std::int32_t left = threadable->ReleaseReference();
    if (left != 0) return left;
    try {
        delete threadable;
    } catch (...) {
        // A throwing destructor of a derived class must not stop the release.
    }
    return 0;
}
