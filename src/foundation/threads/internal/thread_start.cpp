#include "foundation/threads/internal/thread_start.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// How long a thread that finished its entry waits for another before it ends.
constexpr std::chrono::seconds kParkedLimit{2};
// Beyond this many waiting threads, a thread that finished its entry ends at once.
constexpr std::size_t kMostParked = 64;

// The threads that wait for an entry, and the entries handed to them.
class ParkedThreads {
public:
    // False when too few threads wait to take one more entry.
    bool Hand(ThreadEntry entry, void* argument) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            if (parked_ <= handed_.size()) return false;
            handed_.emplace_back(entry, argument);
        }
        wake_.notify_one();
        return true;
    }

    // The waiting threads that no entry was handed to yet.
    std::size_t Count() {
        const std::lock_guard<std::mutex> held(lock_);
        return parked_ - handed_.size();
    }

    // Runs the entry, then every entry handed to this thread while it waits, until none
    // comes within the limit.
    void Run(ThreadEntry entry, void* argument) {
        while (true) {
            entry(argument);
            std::unique_lock<std::mutex> held(lock_);
            if (parked_ >= kMostParked) return;
            ++parked_;
            // Every handed entry has a waiting thread of its own: one that would end
            // takes it instead when it came at the last moment.
            const bool handed =
                wake_.wait_for(held, kParkedLimit, [this] { return !handed_.empty(); });
            --parked_;
            if (!handed) return;
            std::tie(entry, argument) = handed_.front();
            handed_.pop_front();
        }
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::size_t parked_ = 0;
    std::deque<std::pair<ThreadEntry, void*>> handed_;
};

// Never destroyed: parked threads may still wait on it while the process exits.
ParkedThreads& Parked() {
    static ParkedThreads* const parked = new ParkedThreads;
    return *parked;
}

void StartSystemThread(ThreadEntry entry, void* argument) {
    if (Parked().Hand(entry, argument)) return;
    std::thread([entry, argument] { Parked().Run(entry, argument); }).detach();
}

std::atomic<ThreadStarter> currentStarter{&StartSystemThread};

}  // namespace

void StartDetachedThread(ThreadEntry entry, void* argument) {
    currentStarter.load()(entry, argument);
}

ThreadStarter SetThreadStarter(ThreadStarter starter) {
    return currentStarter.exchange(starter != nullptr ? starter : &StartSystemThread);
}

std::size_t CountParkedThreads() { return Parked().Count(); }
