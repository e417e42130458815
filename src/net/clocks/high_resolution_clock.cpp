/*
 * Reads the monotonic clock in nanoseconds and converts to microseconds with a frequency and scale
 * that are reduced once, on first use.
 */
#include "net/clocks/high_resolution_clock.h"

#include <time.h>

namespace {

// CLOCK_MONOTONIC counts nanoseconds.
constexpr std::int64_t kMonotonicFrequency = 1'000'000'000;

std::int64_t ReadMonotonicCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kMonotonicFrequency + now.tv_nsec;
}

}  // namespace

CounterScale ReduceCounterFrequency(std::int64_t frequency) {
    CounterScale reduced{frequency, 1'000'000};
    // For 1,000,000,000 five rounds leave 10,000 and 10, which keeps the later product small and
    // far from overflow.
    while (reduced.scale > 1 && reduced.frequency > 10'000) {
        reduced.frequency /= 10;
        reduced.scale /= 10;
    }
    return reduced;
}

std::int64_t CounterToMicroseconds(std::int64_t counter, CounterScale scale) {
    if (scale.scale == 1) return counter / scale.frequency;
    // Multiplying first keeps the fraction: 123,456,789 with 10,000 and 1,000 gives 12,345,678,
    // while dividing first would give 12,345,000.
    return scale.scale * counter / scale.frequency;
}

std::int64_t GetHighResolutionMicroseconds() {
    static const CounterScale scale = ReduceCounterFrequency(kMonotonicFrequency);
    return CounterToMicroseconds(ReadMonotonicCounter(), scale);
}
