/*
 * Measures the unsigned distance from the 1970 tick count and negates it for earlier times, so
 * division truncates towards 1970 on both sides.
 */
#include "foundation/time/file_time.h"

TimeInterval FileTimeToTimeInterval(std::uint64_t fileTime) {
    if (fileTime >= kFileTimeOfUnixEpoch) {
        return static_cast<TimeInterval>((fileTime - kFileTimeOfUnixEpoch) / 10);
    }
    return -static_cast<TimeInterval>((kFileTimeOfUnixEpoch - fileTime) / 10);
}

std::uint64_t TimeIntervalToFileTime(TimeInterval time) {
    return (static_cast<std::uint64_t>(time) + kFileTimeOfUnixEpoch / 10) * 10;
}
