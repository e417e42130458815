/*
 * Feeds whole streams through ParallelZlibCompressor and checks that the bytes stay the same for
 * different worker counts and chunk sizes, that an exception from the downstream reaches the
 * feeder and leaves no threads behind, and that splitting costs at most one percent in size.
 * CompressorReceiver links the shared chunk feeder to the compressor, whose output lands in a
 * RecordingReceiver or in a FailingReceiver that throws past a set byte count. Threads are counted
 * through /proc, so this needs Linux.
 */
#include "data/codecs/parallel_zlib_compressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "testing/chunked_feed.h"
#include "testing/pipeline_doubles.h"
#include "testing/zlib_inflate.h"

using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

namespace {

constexpr std::size_t kBlock = 128 * 1024;

// Drives the compressor as a receiver of a whole stream, so that the shared chunked
// feeding applies to it.
class CompressorReceiver : public DataReceiver {
public:
    CompressorReceiver(ParallelZlibCompressor& compressor, DataReceiver& downstream)
        : compressor_(compressor), downstream_(downstream) {}
    // The downstream is handed over here, so Start has to come before the first Receive.
    void Start() override { compressor_.Start(downstream_); }
    void Receive(const char* begin, const char* end) override { compressor_.Receive(begin, end); }
    void Finish() override { compressor_.Finish(); }

private:
    ParallelZlibCompressor& compressor_;
    DataReceiver& downstream_;
};

std::string Compress(const std::string& data, unsigned workers, std::size_t chunk) {
    RecordingReceiver out;
    ParallelZlibCompressor compressor(workers);
    CompressorReceiver in(compressor, out);
    testing_support::FeedInChunks(in, data, chunk);
    return out.bytes;
}

// Text lines, then random bytes, then zeros: each block sees another kind of data.
std::string MixedBlocks(std::size_t size) {
    std::string data;
    // The factor scatters the row numbers (0, 919, 838, ...), so neighbouring rows differ by more
    // than a counter.
    for (int i = 0; data.size() < size / 3; ++i)
        data += "row " + std::to_string(i * 7919 % 1000) + " of the listing\n";
    std::mt19937 generator(3);
    while (data.size() < 2 * size / 3) data.push_back(static_cast<char>(generator()));
    // For 667705 bytes the text ends near 222568, the random part at 445136, and zeros fill the
    // rest.
    data.resize(size, '\0');
    return data;
}

std::size_t ThreadCount() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

class SinkFailure : public std::runtime_error {
public:
    SinkFailure() : std::runtime_error("the disk is full") {}
};

// Takes `capacity` bytes, then fails; notes how many threads ran while it was written to.
class FailingReceiver : public DataReceiver {
public:
    explicit FailingReceiver(std::size_t capacity) : capacity_(capacity) {}
    void Start() override {}
    void Receive(const char* begin, const char* end) override {
        mostThreads = std::max(mostThreads, ThreadCount());
        received += static_cast<std::size_t>(end - begin);
        // The bytes are added before the check, so the write that crosses the capacity is the one
        // that throws; with capacity 0 that is the first write that carries a byte.
        if (received > capacity_) throw SinkFailure();
    }
    void Finish() override {}

    std::size_t received = 0;
    std::size_t mostThreads = 0;

private:
    std::size_t capacity_;
};

}  // namespace

TEST(ParallelZlibCompressorTest, BytesDependOnNeitherWorkersNorHowTheInputArrives) {
    const std::string data = MixedBlocks(5 * kBlock + 12345);
    const std::string expected = Compress(data, 1, testing_support::kWholeInput);
    EXPECT_TRUE(testing_support::ZlibInflate(expected) == data);
    for (unsigned workers : {1u, 2u, 8u}) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::to_string(workers) + " workers, chunks of " + std::to_string(chunk));
            EXPECT_TRUE(Compress(data, workers, chunk) == expected);
        }
    }
}

TEST(ParallelZlibCompressorTest, FailingDownstreamSurfacesAndLeavesNoWorkerRunning) {
    std::mt19937 generator(9);
    std::string data(10 * kBlock, '\0');
    for (char& c : data) c = static_cast<char>(generator());
    // One worker's output size serves for four workers too, because the bytes do not depend on the
    // worker count. With whole - 1 only the write that carries the last byte fails.
    const std::size_t whole = Compress(data, 1, testing_support::kWholeInput).size();
    const struct {
        const char* what;
        std::size_t capacity;
    } cases[] = {
        {"the first write", 0},
        {"a write in the middle", whole / 2},
        {"the write of the trailer", whole - 1},
    };
    for (const auto& c : cases) {
        for (unsigned workers : {1u, 4u}) {
            SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(workers) + " workers");
            // Taken before the compressor exists; the inner scope destroys it again before the
            // second count, so workers still running would show up.
            const std::size_t threadsBefore = ThreadCount();
            FailingReceiver out(c.capacity);
            {
                ParallelZlibCompressor compressor(workers);
                CompressorReceiver in(compressor, out);
                EXPECT_THROW(testing_support::FeedInChunks(in, data, 4096), SinkFailure);
            }
            EXPECT_LE(ThreadCount(), threadsBefore);
            if (workers > 1) {
                EXPECT_GT(out.mostThreads, threadsBefore);
            }
        }
    }
}

// Matches reach back across block edges, so cutting the input costs almost nothing.
TEST(ParallelZlibCompressorTest, CompressesAsWellAsOneDeflateStream) {
    // Random bytes have practically no repeats inside the phrase, so nearly all savings come from
    // matches 20000 bytes back, within deflate's 32768-byte window. A block cut off from the bytes
    // before it would have to store the phrase again, about 20000 bytes in 131072.
    std::mt19937 generator(4);
    std::string phrase(20000, '\0');
    for (char& c : phrase) c = static_cast<char>(generator());
    std::string data;
    while (data.size() < 8 * kBlock) data += phrase;
    std::string whole(compressBound(data.size()), '\0');
    uLongf size = whole.size();
    ASSERT_EQ(
        compress2(reinterpret_cast<Bytef*>(whole.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_DEFAULT_COMPRESSION),
        Z_OK);
    EXPECT_LE(Compress(data, 4, testing_support::kWholeInput).size(), size + size / 100);
}
