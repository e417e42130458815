#pragma once
// Microseconds of a monotonic counter, for durations inside one run (inactivity limits,
// throttling measurements); its zero point is arbitrary. The counter's frequency is
// reduced once per process together with a scale (ReduceCounterFrequency), then only
// read, so any thread may call. Nothing here throws.

#include <cstdint>

struct CounterScale {
    std::int64_t frequency;
    std::int64_t scale;
};

// Starting from a scale of 1,000,000, divides scale and frequency by 10 while the scale
// is above 1 and the frequency above 10,000: 10,000,000 per second gives 10,000 and 1,000.
[[nodiscard]] CounterScale ReduceCounterFrequency(std::int64_t frequency);

// The counter value in microseconds: counter / frequency, times the scale when it is not 1.
[[nodiscard]] std::int64_t CounterToMicroseconds(std::int64_t counter, CounterScale scale);

[[nodiscard]] std::int64_t GetHighResolutionMicroseconds();
