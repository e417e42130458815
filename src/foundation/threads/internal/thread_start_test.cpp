#include "foundation/threads/internal/thread_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/threads/manual_reset_event.h"

namespace {

constexpr std::int64_t kStartPatience = 10'000'000;

// Waits until at least one thread of the system's starter is parked.
bool SomeThreadParks() {
    for (int i = 0; i < 1000 && CountParkedThreads() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return CountParkedThreads() > 0;
}

struct ThreadRecord {
    std::mutex lock;
    std::set<std::thread::id> threads;
    ManualResetEvent ran;
};

void RecordThread(void* argument) {
    auto* record = static_cast<ThreadRecord*>(argument);
    {
        const std::lock_guard<std::mutex> held(record->lock);
        record->threads.insert(std::this_thread::get_id());
    }
    record->ran.Set();
}

// Static, as the entries' threads may still be leaving them when a test ends.
ThreadRecord record;

TEST(DetachedThreadStartTest, EntriesOneAfterAnotherReuseTheParkedThreads) {
    record.ran.Reset();
    StartDetachedThread(&RecordThread, &record);
    ASSERT_TRUE(record.ran.Wait(kStartPatience));
    ASSERT_TRUE(SomeThreadParks());
    // Earlier tests may have left parked threads too; any of them may take an entry.
    const std::size_t parked = CountParkedThreads();
    constexpr int kEntries = 20;
    for (int i = 0; i < kEntries; ++i) {
        record.ran.Reset();
        StartDetachedThread(&RecordThread, &record);
        ASSERT_TRUE(record.ran.Wait(kStartPatience));
        ASSERT_TRUE(SomeThreadParks());
    }
    EXPECT_LE(record.threads.size(), parked + 1);
    EXPECT_LT(record.threads.size(), static_cast<std::size_t>(kEntries));
}

// Entries that wait for each other deadlock unless each runs on a thread of its own.
struct Rendezvous {
    std::atomic<int> arrived{0};
    int expected = 0;
    ManualResetEvent all;
    std::atomic<int> met{0};
};

void MeetTheOthers(void* argument) {
    auto* rendezvous = static_cast<Rendezvous*>(argument);
    if (++rendezvous->arrived == rendezvous->expected) rendezvous->all.Set();
    if (rendezvous->all.Wait(kStartPatience)) ++rendezvous->met;
}

Rendezvous rendezvousOfRound[3];

TEST(DetachedThreadStartTest, EntriesThatOverlapRunOnThreadsOfTheirOwn) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Rendezvous& rendezvous = rendezvousOfRound[round];
        rendezvous.expected = 3 + round * 20;
        rendezvous.all.Reset();
        for (int i = 0; i < rendezvous.expected; ++i) {
            StartDetachedThread(&MeetTheOthers, &rendezvous);
        }
        ASSERT_TRUE(rendezvous.all.Wait(kStartPatience));
        while (rendezvous.met < rendezvous.expected) std::this_thread::yield();
    }
}

}  // namespace
