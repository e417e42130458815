#pragma once
// ManualResetEvent: an event that stays signalled from Set until Reset; waits are
// bounded by a time limit in microseconds. Any thread may set, reset and wait.
// Limits follow Windows' millisecond waits: the largest 64-bit value waits forever,
// others are cut to whole milliseconds, negatives poll, and the longest finite wait is
// 4,294,967,294 ms.

#include <cstdint>
#include <limits>

inline constexpr std::int64_t kWaitForever = std::numeric_limits<std::int64_t>::max();
inline constexpr std::uint32_t kInfiniteMilliseconds = 0xFFFFFFFF;

// The millisecond wait for a limit in microseconds; kInfiniteMilliseconds for forever.
[[nodiscard]] std::uint32_t WaitMillisecondsFor(std::int64_t limitMicroseconds);

class ManualResetEvent {
public:
    ManualResetEvent() = default;
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the limit, false on time-out.
    bool Wait(std::int64_t limitMicroseconds) const;

private:
    friend const ManualResetEvent* WaitForEitherEvent(const ManualResetEvent&,
                                                      const ManualResetEvent&, std::int64_t);
    bool signalled_ = false;
};

// The first event when it is signalled, else the second when it is, null on time-out.
const ManualResetEvent* WaitForEitherEvent(const ManualResetEvent& first,
                                           const ManualResetEvent& second,
                                           std::int64_t limitMicroseconds);
