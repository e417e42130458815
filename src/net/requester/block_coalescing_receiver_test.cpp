/*
 * Feeds the coalescing receiver and compares the calls and bytes that reach a recorder behind it.
 */
#include "net/requester/block_coalescing_receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/chunked_feed.h"
#include "testing/pipeline_doubles.h"

namespace {

TEST(BlockCoalescingReceiverTest, PassesWholeBlocksThenTheRestInAnyChunking) {
    std::string input(25, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>('a' + i);
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        testing_support::RecordingReceiver recorder;
        BlockCoalescingReceiver coalescer(recorder, 10);
        testing_support::FeedInChunks(coalescer, input, chunk);
        // 25 bytes in blocks of 10 make two whole blocks and a rest of 5, however the input was
        // cut.
        EXPECT_EQ(recorder.events, "S R10 R10 R5 F");
        EXPECT_EQ(recorder.bytes, input);
    }
}

TEST(BlockCoalescingReceiverTest, EmptyStreamPassesNoBytes) {
    testing_support::RecordingReceiver recorder;
    BlockCoalescingReceiver coalescer(recorder, 10);
    coalescer.Start();
    coalescer.Finish();
    // With nothing waiting, Finish must not pass on an empty block.
    EXPECT_EQ(recorder.events, "S F");
}

}  // namespace
