#pragma once
// A thread-safe list of records that server threads append to and update, and that tests
// copy out or wait on. Every change wakes the waiters.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace testing_support {

template <typename Record>
class RequestJournal {
public:
    using Predicate = std::function<bool(const std::vector<Record>&)>;

    // Appends the record and returns its index for later updates.
    std::size_t Add(Record record) {
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(record));
        changed_.notify_all();
        return records_.size() - 1;
    }

    void Update(std::size_t index, const std::function<void(Record&)>& change) {
        std::lock_guard lock(mutex_);
        change(records_.at(index));
        changed_.notify_all();
    }

    std::vector<Record> Snapshot() const {
        std::lock_guard lock(mutex_);
        return records_;
    }

    // True once the records satisfy the predicate, false when the timeout passes first.
    [[nodiscard]] bool WaitFor(const Predicate& satisfied,
                               std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return satisfied(records_); });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Record> records_;
};

}  // namespace testing_support
