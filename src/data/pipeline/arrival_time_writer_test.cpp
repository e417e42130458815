/*
 * Checks the record bytes and the downstream calls, then starts the same writer again.
 */
#include "data/pipeline/arrival_time_writer.h"

#include <gtest/gtest.h>

#include "testing/pipeline_doubles.h"

TEST(ArrivalTimeWriterTest, WritesContiguousArrivalsBigEndianAndIgnoresOthers) {
    testing_support::RecordingReceiver receiver;
    ArrivalTimeWriter writer(receiver);
    writer.Start();
    EXPECT_EQ(receiver.bytes, std::string(1, '\0'));
    writer.ReceiveArrival(0, 10, 7);
    // Offset 5 is not 10, where the first arrival ended, so nothing is written.
    writer.ReceiveArrival(5, 3, 9);
    writer.ReceiveArrival(10, 0x100000002ull, 0x1234567890ll);
    writer.Finish();
    // The explicit 17 (1 + 8 + 8) keeps the zero bytes, which would otherwise end the string.
    EXPECT_EQ(receiver.bytes, std::string("\0"
                                          "\0\0\0\x0a\0\0\0\x07"
                                          "\0\0\0\x02\x34\x56\x78\x90",
                                          17));
    EXPECT_EQ(receiver.events, "S R1 R8 R8 F");

    // A new stream expects offset 0 again.
    receiver.bytes.clear();
    writer.Start();
    writer.ReceiveArrival(0, 1, 1);
    EXPECT_EQ(receiver.bytes.size(), 9u);
}
