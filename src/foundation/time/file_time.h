#pragma once
// Windows file times (100-nanosecond ticks since 1601-01-01 00:00:00 UTC) as Ferrio's
// time intervals (microseconds since 1970-01-01 00:00:00 UTC) and back. Windows shifts
// the times of FAT volumes by the zone's daylight bias; Linux's FAT drivers convert the
// volume's local times themselves, so here a FAT time needs no correction of its own.
// Pure functions; any thread.

#include <cstdint>

#include "foundation/time/date_time.h"

inline constexpr std::uint64_t kFileTimeOfUnixEpoch = 116444736000000000;

// Ticks below a microsecond are dropped towards 1970.
[[nodiscard]] TimeInterval FileTimeToTimeInterval(std::uint64_t fileTime);
// Times outside the file-time range wrap around, as the unsigned arithmetic of the
// Windows conversion does.
[[nodiscard]] std::uint64_t TimeIntervalToFileTime(TimeInterval time);
