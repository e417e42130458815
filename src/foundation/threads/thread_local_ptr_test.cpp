/*
 * Checks when a slot disposes of its value and how the thread-exit lists run. A plain std::thread
 * knows nothing of those lists, so the worker lambdas call RunThreadExitCallbacks themselves; it
 * reaches the slots through the callables list. Counters are shared by the tests, so each check
 * compares with a value read beforehand.
 */
#include "foundation/threads/thread_local_ptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/threads/thread_exit.h"

namespace {

std::atomic<int> probesDeleted{0};

struct Probe {
    ~Probe() { ++probesDeleted; }
};

ThreadLocalPtr<Probe>& OwningSlot() {
    // Static, so the slot is still registered when the worker runs its exit work.
    static ThreadLocalPtr<Probe> slot;
    return slot;
}

TEST(ThreadLocalPtrTest, ResetDisposesOfTheReplacedValueOnly) {
    ThreadLocalPtr<Probe> slot;
    auto* first = new Probe;
    int before = probesDeleted;
    slot.Reset(first);
    // Disposing here would delete the probe that the slot still holds.
    slot.Reset(first);
    EXPECT_EQ(probesDeleted, before);
    EXPECT_EQ(slot.Get(), first);
    slot.Reset(new Probe);
    EXPECT_EQ(probesDeleted, before + 1);
    slot.Reset(nullptr);
    EXPECT_EQ(probesDeleted, before + 2);
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(ThreadLocalPtrTest, EachThreadHasItsOwnValue) {
    ThreadLocalPtr<int, DoNotDispose> slot;
    int mine = 1;
    int theirs = 2;
    slot.Reset(&mine);
    std::thread([&] {
        EXPECT_EQ(slot.Get(), nullptr);
        slot.Reset(&theirs);
        EXPECT_EQ(slot.Get(), &theirs);
        // Clears this thread's slot alone; the main thread's pointer must survive, as checked
        // after the join.
        RunThreadExitCallbacks();
        EXPECT_EQ(slot.Get(), nullptr);
    }).join();
    EXPECT_EQ(slot.Get(), &mine);
    EXPECT_EQ(mine + theirs, 3);  // DoNotDispose left both alone
}

TEST(ThreadLocalPtrTest, ThreadExitWorkDisposesOfTheEndingThreadsValue) {
    int before = probesDeleted;
    std::thread([] {
        OwningSlot().Reset(new Probe);
        RunThreadExitCallbacks();
        EXPECT_EQ(OwningSlot().Get(), nullptr);
    }).join();
    EXPECT_EQ(probesDeleted, before + 1);
}

TEST(ThreadLocalPtrTest, DestroyedSlotIsNoLongerRunAtThreadExit) {
    {
        ThreadLocalPtr<Probe> shortLived;
        shortLived.Reset(new Probe);
    }
    std::thread([] { RunThreadExitCallbacks(); }).join();
    SUCCEED();  // a dangling entry would be caught by the address sanitizer
}

std::atomic<int> lateCallbackRuns{0};

void LateCallback() { ++lateCallbackRuns; }

void RegisteringCallback() {
    // Callbacks are not removed from the list, so RegisteringCallback runs again on later thread
    // exits. Without the flag each run would append one more LateCallback, and the count would
    // rise by more than one.
    static std::once_flag once;
    std::call_once(once, [] { RegisterThreadExitCallback(&LateCallback); });
}

TEST(ThreadExitTest, WorkRegisteredWhileTheListRunsIsRunToo) {
    RegisterThreadExitCallback(&RegisteringCallback);
    int before = lateCallbackRuns;
    std::thread([] { RunThreadExitCallbacks(); }).join();
    EXPECT_EQ(lateCallbackRuns, before + 1);
}

TEST(ThreadExitTest, FunctionInvocationCallsWithItsBoundValues) {
    int sum = 0;
    FunctionInvocation invocation([&sum](int a, int b) { sum = a + b; }, 2, 40);
    Callable& callable = invocation;
    callable.Invoke();
    EXPECT_EQ(sum, 42);
}

}  // namespace
