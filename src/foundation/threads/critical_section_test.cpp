/*
 * Checks when a section is free by trying it from a second thread, after nested guards, an
 * explicit release and copied locks.
 */
#include "foundation/threads/critical_section.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace {

// The attempt needs another thread, since the recursive lock would let its holder in again. A
// successful attempt is undone at once.
bool TakenByAnotherThread(CriticalSection& section) {
    return !std::async(std::launch::async, [&] {
                bool entered = section.try_lock();
                if (entered) section.unlock();
                return entered;
            }).get();
}

TEST(CriticalSectionTest, TheHoldingThreadMayEnterAgain) {
    CriticalSection section;
    CriticalSectionGuard outer(section);
    {
        CriticalSectionGuard inner(section);
        EXPECT_TRUE(TakenByAnotherThread(section));
    }
    // The inner guard undid only its own entry, so the outer one still holds.
    EXPECT_TRUE(TakenByAnotherThread(section));
}

TEST(CriticalSectionTest, ReleaseLeavesOnlyAGivenSection) {
    CriticalSection section;
    section.lock();
    ReleaseCriticalSection(&section);
    EXPECT_FALSE(TakenByAnotherThread(section));
    ReleaseCriticalSection(nullptr);
}

TEST(CriticalSectionTest, SharedLockIsLeftWhenTheLastCopyEnds) {
    CriticalSection section;
    std::optional<SharedCriticalSectionLock> first(std::in_place, section);
    std::optional<SharedCriticalSectionLock> second(*first);
    first.reset();
    EXPECT_TRUE(TakenByAnotherThread(section));
    second.reset();
    EXPECT_FALSE(TakenByAnotherThread(section));
}

}  // namespace
