#include "net/clocks/high_resolution_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(HighResolutionClockTest, FrequencyReductionTable) {
    struct Case {
        std::int64_t frequency;
        std::int64_t reducedFrequency;
        std::int64_t scale;
    };
    const Case cases[] = {
        {10'000'000, 10'000, 1'000},
        {1'000'000'000, 10'000, 10},
        {3'579'545, 3'579, 1'000},  // a classic PC timer: stops below 10,000
        {10'000, 10'000, 1'000'000},
        {100'000'000'000'000, 100'000'000, 1},  // the scale reaches 1 first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        CounterScale reduced = ReduceCounterFrequency(c.frequency);
        EXPECT_EQ(reduced.frequency, c.reducedFrequency);
        EXPECT_EQ(reduced.scale, c.scale);
    }
}

TEST(HighResolutionClockTest, TenMegahertzCounterIsDividedByTen) {
    CounterScale reduced = ReduceCounterFrequency(10'000'000);
    EXPECT_EQ(CounterToMicroseconds(123'456'789, reduced), 12'345'678);
    CounterScale unscaled = ReduceCounterFrequency(100'000'000'000'000);
    EXPECT_EQ(CounterToMicroseconds(500'000'000, unscaled), 5);
}

// The counter is the monotonic clock that steady_clock reads too, so the difference lies
// within the steady time measured around it, however long the sleep really lasted.
TEST(HighResolutionClockTest, ReadingsDifferByTheTimeBetweenThem) {
    const auto outerStart = std::chrono::steady_clock::now();
    const std::int64_t before = GetHighResolutionMicroseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::int64_t elapsed = GetHighResolutionMicroseconds() - before;
    const auto outer = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - outerStart);
    EXPECT_GE(elapsed, 50'000);
    // Both readings drop their part of a microsecond, which can gain the difference one.
    EXPECT_LE(elapsed, outer.count() + 1);
}

}  // namespace
