#include "net/socketclient/receive_tracker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReceiveTrackerTest, QueuesTheMarkerAndBigEndianRecords) {
    ReceiveTracker tracker(1'000);
    tracker.RecordArrival(0x01020304, 1'000 + 0x0A0B0C0D);
    const std::string pending(tracker.Pending(), tracker.PendingBytes());
    EXPECT_EQ(pending, std::string("\0\x01\x02\x03\x04\x0A\x0B\x0C\x0D", 9));
}

TEST(ReceiveTrackerTest, AFullBufferIsAnOverflow) {
    ReceiveTracker tracker(0);
    // The marker and 127 records fill 1,017 of 1,024 bytes; the next record does not fit.
    for (int read = 0; read < 127; ++read) tracker.RecordArrival(10, read);
    EXPECT_EQ(tracker.PendingBytes(), 1017u);
    EXPECT_THROW(tracker.RecordArrival(10, 200), DataOverflow);
}

}  // namespace
