/*
 * Checks that DataFilterer delivers all of a filter's output, whatever the sizes of the pieces it
 * is fed. One test filter produces more than it takes and holds bytes back for Flush; the other
 * stops taking input halfway. Each test builds a new filter, since both carry state from call to
 * call, and reads the outcome from a recording receiver's bytes and events.
 */
#include "foundation/pipeline/data_filterer.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/pipeline/pipeline_operations.h"
#include "testing/pipeline_doubles.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

namespace {

// Writes every byte twice and a trailer "!!" at Flush; keeps a pending second copy
// when the output fills between the two, as real encoders keep half-written escapes.
class DoublingFilter : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override {
        while (!output.IsEmpty()) {
            // The owed copy goes out before new input is taken. With one free byte, "a" is written
            // once and its second copy opens the next call.
            if (pending_) {
                *output.current++ = last_;
                pending_ = false;
                continue;
            }
            if (input.IsEmpty()) break;
            last_ = *input.current++;
            *output.current++ = last_;
            pending_ = true;
        }
    }
    // Two conditions, because a pending copy must leave before the trailer and the trailer itself
    // can be split between calls.
    bool IsFlushed() override { return !pending_ && trailer_ == 2; }
    void Flush(ByteRange& output) override {
        // With an empty input, Filter can only write the pending copy, then breaks.
        ConstByteRange none;
        Filter(none, output);
        while (!pending_ && trailer_ < 2 && !output.IsEmpty()) {
            *output.current++ = '!';
            ++trailer_;
        }
    }

private:
    bool pending_ = false;
    char last_ = 0;
    int trailer_ = 0;
};

// Passes bytes up to and including '.', then takes nothing more, as a decompressor
// does after the end of its stream.
class EndsAtDotFilter : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override {
        while (!ended_ && !input.IsEmpty() && !output.IsEmpty()) {
            char c = *input.current++;
            *output.current++ = c;
            // Set after the copy, so the dot itself is still delivered.
            ended_ = c == '.';
        }
    }

private:
    bool ended_ = false;
};

std::string Doubled(const std::string& text) {
    std::string result;
    for (char c : text) result += std::string(2, c);
    return result + "!!";
}

}  // namespace

TEST(DataFiltererTest, StreamWithoutReceiveStillFlushesTheFilter) {
    DoublingFilter filter;
    RecordingReceiver receiver;
    DataFilterer filterer(receiver, filter);
    filterer.Start();
    filterer.Finish();
    // No Receive came in, so the R2 is the trailer from the single Flush round inside Finish.
    EXPECT_EQ(receiver.events, "S R2 F");
    EXPECT_EQ(receiver.bytes, "!!");
}

TEST(DataFiltererTest, OutputLargerThanOneBlockArrivesWholeInEveryChunkSize) {
    std::string input;
    // 3000 digits double to 6000 bytes, so a piece of more than 512 digits needs several rounds of
    // the 1024-byte block.
    for (int i = 0; i < 3000; ++i) input += static_cast<char>('0' + i % 10);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        DoublingFilter filter;
        RecordingReceiver receiver;
        DataFilterer filterer(receiver, filter);
        FeedInChunks(filterer, input, chunk);
        EXPECT_EQ(receiver.bytes, Doubled(input));
    }
}

TEST(DataFiltererTest, FilterPastTheEndOfItsStreamEndsTheLoopAndLeavesTheRest) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EndsAtDotFilter filter;
        RecordingReceiver receiver;
        DataFilterer filterer(receiver, filter);
        FeedInChunks(filterer, "body.trailing bytes", chunk);
        EXPECT_EQ(receiver.bytes, "body.");
        EXPECT_EQ(receiver.events.back(), 'F');
    }
}

TEST(DataFiltererTest, FilterAllDataDeliversOneCompleteStream) {
    DoublingFilter filter;
    RecordingReceiver receiver;
    const std::string input = "ab";
    FilterAllData(receiver, input.data(), input.data() + input.size(), filter);
    EXPECT_EQ(receiver.bytes, "aabb!!");
    EXPECT_EQ(receiver.events.substr(0, 2), "S ");
    EXPECT_EQ(receiver.events.back(), 'F');
}
