#include "foundation/threads/thread_exit.h"

#include <mutex>
#include <vector>

#include "foundation/threads/callable.h"

namespace {

// Entries are only appended (a removed callable leaves a null), so a run can walk by
// index and re-read the count before each step without holding the lock while an
// entry runs.
template <typename Entry>
class ExitList {
public:
    void Append(Entry entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(entry);
    }

    void Remove(Entry entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Entry& each : entries_) {
            if (each == entry) each = nullptr;
        }
    }

    // The entry at index, null when removed; false once past the end.
    bool At(std::size_t index, Entry& entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= entries_.size()) return false;
        entry = entries_[index];
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

ExitList<ThreadExitCallback>& Callbacks() {
    static ExitList<ThreadExitCallback>* list = [] {
        auto* created = new ExitList<ThreadExitCallback>;
        created->Append(&RunThreadExitCallables);
        return created;
    }();
    return *list;
}

ExitList<Callable*>& Callables() {
    static auto* list = new ExitList<Callable*>;
    return *list;
}

}  // namespace

void RegisterThreadExitCallback(ThreadExitCallback callback) { Callbacks().Append(callback); }

void RunThreadExitCallbacks() {
    ThreadExitCallback callback = nullptr;
    for (std::size_t i = 0; Callbacks().At(i, callback); ++i) {
        if (callback != nullptr) callback();
    }
}

void RegisterThreadExitCallable(Callable* callable) { Callables().Append(callable); }

void UnregisterThreadExitCallable(Callable* callable) { Callables().Remove(callable); }

void RunThreadExitCallables() {
    Callable* callable = nullptr;
    for (std::size_t i = 0; Callables().At(i, callable); ++i) {
        if (callable != nullptr) callable->Invoke();
    }
}
