/*
 * Exercises the two buffers that work on storage supplied by the caller. SpillBuffer must move to
 * the heap when the storage is too small and take its bytes along; BufferFiller must stop at the
 * end of the storage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/pipeline/data_pipeline.h"
#include "data/readers/buffer_filler.h"
#include "data/readers/spill_buffer.h"
#include "testing/pipeline_doubles.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

TEST(SpillBufferTest, StaysInCallerStorageUntilItMustGrow) {
    char storage[16];
    SpillBuffer buffer(storage, storage + 16);
    EXPECT_EQ(buffer.Data(), storage);
    std::memcpy(buffer.WriteRange().current, "0123456789", 10);
    buffer.WriteRange().current += 10;
    // Reserve takes a total capacity, not extra room: 16 fits the storage although 10 bytes are
    // already used.
    buffer.Reserve(16);
    EXPECT_FALSE(buffer.IsOnHeap());

    buffer.Reserve(64);
    EXPECT_TRUE(buffer.IsOnHeap());
    EXPECT_EQ(buffer.Capacity(), 64u);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "0123456789");
    // The room left is the new capacity less the bytes carried over, 64 - 10 = 54.
    EXPECT_EQ(buffer.WriteRange().Size(), 54u);

    // A smaller request neither shrinks the buffer nor moves it back.
    buffer.Reserve(4);
    EXPECT_EQ(buffer.Capacity(), 64u);
    buffer.Reserve(100);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "0123456789");
}

TEST(SpillBufferTest, MinimumAboveCallerStorageStartsOnTheHeap) {
    char storage[4];
    SpillBuffer buffer(storage, storage + 4, 32);
    EXPECT_TRUE(buffer.IsOnHeap());
    EXPECT_EQ(buffer.Capacity(), 32u);
    EXPECT_EQ(buffer.Size(), 0u);
}

TEST(BufferFillerTest, FillsTheTargetThroughTheFilterFromStart) {
    char storage[8];
    // The cursor starts at 3, so that without the reset in Start only 5 more bytes would fit and
    // the first comparison would fail.
    FillableBuffer target{storage, storage + 3, storage + 8};
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        BufferFiller filler(target, GetPassThroughFilter());
        FeedInChunks(filler, "abcdefghij", chunk);
        // The pass-through filter drops what does not fit; the buffer never overflows.
        EXPECT_EQ(std::string(target.start, target.cursor), "abcdefgh");
        // Finish has made the filler forget target and filter, which is why each round builds a
        // new one.
        EXPECT_THROW(filler.Write("x"), NullBufferFiller);
    }
}

TEST(BufferFillerTest, DiscardLeadingBytesMovesTheRestToTheStart) {
    char storage[8] = {'a', 'b', 'c', 'd', 'e'};
    FillableBuffer buffer{storage, storage + 5, storage + 8};
    DiscardLeadingBytes(buffer, 0);
    EXPECT_EQ(buffer.cursor, storage + 5);
    DiscardLeadingBytes(buffer, 2);
    EXPECT_EQ(std::string(buffer.start, buffer.cursor), "cde");
    // Only 3 bytes are left, so 9 is cut down to 3 and the buffer ends up empty.
    DiscardLeadingBytes(buffer, 9);
    EXPECT_EQ(buffer.cursor, buffer.start);
}
