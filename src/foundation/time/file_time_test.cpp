/*
 * Runs a table of known instants through both conversions, on each side of 1970, then checks what
 * is lost below a microsecond.
 */
#include "foundation/time/file_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr TimeInterval kSecond = 1'000'000;

TEST(FileTimeTest, ConvertsBetweenTheTwoEpochs) {
    struct Case {
        const char* what;
        std::uint64_t fileTime;
        TimeInterval time;
    };
    // All tick counts here are multiples of 10, so each case converts back exactly.
    const Case cases[] = {
        {"1970", kFileTimeOfUnixEpoch, 0},
        {"1601", 0, -11644473600 * kSecond},
        {"2024-03-10 12:00:00 UTC", kFileTimeOfUnixEpoch + 17100720000000000, 1710072000 * kSecond},
        {"a microsecond before 1970", kFileTimeOfUnixEpoch - 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileTimeToTimeInterval(c.fileTime), c.time);
        EXPECT_EQ(TimeIntervalToFileTime(c.time), c.fileTime);
    }
}

TEST(FileTimeTest, TicksBelowAMicrosecondAreDroppedTowards1970) {
    EXPECT_EQ(FileTimeToTimeInterval(kFileTimeOfUnixEpoch + 19), 1);
    // 19 ticks are 1.9 microseconds; rounding down would give -2 before 1970.
    EXPECT_EQ(FileTimeToTimeInterval(kFileTimeOfUnixEpoch - 19), -1);
    // The round trip keeps 10 of the 19 ticks.
    EXPECT_EQ(TimeIntervalToFileTime(FileTimeToTimeInterval(kFileTimeOfUnixEpoch + 19)),
              kFileTimeOfUnixEpoch + 10);
}

}  // namespace
