/*
 * Checks how microsecond limits become whole milliseconds, then how events answer to polls, timed
 * waits and endless waits, alone and in pairs. The endless waits depend on a Set from a second
 * thread, so a lost wake-up would show as a hang rather than a failed check.
 */
#include "foundation/threads/manual_reset_event.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ManualResetEventTest, LimitsBecomeWindowsMillisecondWaits) {
    struct Case {
        std::int64_t microseconds;
        std::uint32_t milliseconds;
    };
    // 4'294'967'294'999 / 1000 gives 4'294'967'294, the longest finite wait. 4'294'967'295'000
    // would give 0xFFFFFFFF, the mark for forever, so it is lowered by one; so is kWaitForever -
    // 1, since just the exact largest value waits forever.
    const Case cases[] = {
        {kWaitForever, kInfiniteMilliseconds},
        {0, 0},
        {999, 0},
        {1000, 1},
        {1999, 1},
        {-5, 0},
        {-1'000'000, 0},
        {std::numeric_limits<std::int64_t>::min(), 0},
        {4'294'967'293'000, 4'294'967'293},
        {4'294'967'294'999, 4'294'967'294},
        {4'294'967'295'000, 4'294'967'294},
        {5'000'000'000'000, 4'294'967'294},
        {kWaitForever - 1, 4'294'967'294},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        EXPECT_EQ(WaitMillisecondsFor(c.microseconds), c.milliseconds);
    }
}

TEST(ManualResetEventTest, StaysSignalledUntilReset) {
    ManualResetEvent event;
    EXPECT_FALSE(event.Wait(0));
    EXPECT_FALSE(event.Wait(-1));
    EXPECT_FALSE(event.Wait(20'000));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(kWaitForever));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(ManualResetEventTest, WaitForeverEndsWhenAnotherThreadSets) {
    ManualResetEvent event;
    std::thread setter([&] {
        // The pause lets the main thread enter its wait first. The result is the same if it does
        // not, as the event stays signalled.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(kWaitForever));
    setter.join();
}

TEST(ManualResetEventTest, EitherEventPrefersTheFirst) {
    ManualResetEvent first;
    ManualResetEvent second;
    EXPECT_EQ(WaitForEitherEvent(first, second, 0), nullptr);
    EXPECT_EQ(WaitForEitherEvent(first, second, 10'000), nullptr);
    second.Set();
    EXPECT_EQ(WaitForEitherEvent(first, second, 0), &second);
    first.Set();
    // Both are signalled now; the first wins although it was set later.
    EXPECT_EQ(WaitForEitherEvent(first, second, 0), &first);
}

TEST(ManualResetEventTest, EitherEventWakesForASetOnAnotherThread) {
    ManualResetEvent first;
    ManualResetEvent second;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        second.Set();
    });
    EXPECT_EQ(WaitForEitherEvent(first, second, kWaitForever), &second);
    setter.join();
}

}  // namespace
