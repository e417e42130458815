#pragma once
// Critical sections: recursive locks, as the Windows ones are, so that a thread may
// enter a section it already holds. CriticalSectionGuard holds one for a scope.
// SharedCriticalSectionLock enters a section and may be copied; the section is left
// when the last copy ends. Copies must stay on the thread that entered.

#include <memory>
#include <mutex>

using CriticalSection = std::recursive_mutex;
using CriticalSectionGuard = std::lock_guard<CriticalSection>;

// Leaves the section when the pointer is not null.
void ReleaseCriticalSection(CriticalSection* section);

class SharedCriticalSectionLock {
public:
    explicit SharedCriticalSectionLock(CriticalSection& section);

private:
    struct Hold {
        explicit Hold(CriticalSection* held) : section(held) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { section->unlock(); }
        CriticalSection* section;
    };
    std::shared_ptr<Hold> hold_;
};
