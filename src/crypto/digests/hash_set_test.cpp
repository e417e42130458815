/*
 * Compares HashSet with HashBytes, which digests the same bytes with one receiver and no helper,
 * for streams on both sides of the parallel threshold. Other tests count the threads of the
 * process to see when a helper starts and that it ends with the stream or the set. The last one
 * covers a NID without a digest.
 */
#include "crypto/digests/hash_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "crypto/digests/digest_registry.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/chunked_feed.h"
#include "testing/generated_bytes.h"

namespace {

using testing_support::FeedInChunks;
using testing_support::kWholeInput;

class HashSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

void ExpectEveryValueAsHashBytes(const HashSet& hashes, const std::set<int>& algorithms,
                                 std::string_view bytes) {
    for (int nid : algorithms) {
        SCOPED_TRACE("NID " + std::to_string(nid));
        OpenSSLHashReceiver* receiver = hashes.FindReceiver(nid);
        // A missing receiver ends this function only; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(receiver, nullptr);
        EXPECT_EQ(receiver->GetHashValue(),
                  HashBytes(bytes.data(), bytes.data() + bytes.size(), GetDigestForNID(nid)));
    }
}

// The threads of this process, as the kernel lists them. A joined thread may linger
// there for a moment, so a count that should fall is polled for a while.
std::size_t ThreadCount() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// Waits at most 200 times 10 ms, about two seconds, and then returns whatever count it finds, so
// the caller's comparison reports a thread that stays. A caller that only wants a baseline gets
// the real count even when it never reaches the expected one.
std::size_t ThreadCountSettledAt(std::size_t expected) {
    for (int attempt = 0; attempt < 200 && ThreadCount() != expected; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ThreadCount();
}

TEST_F(HashSetTest, ThreeReceivesGiveWhatHashBytesGives) {
    HashSet hashes;
    hashes.SetAlgorithms({64, 672});
    hashes.Start();
    hashes.Receive("The quick brown ");
    hashes.Receive("fox jumps over ");
    hashes.Receive("the lazy dog");
    hashes.Finish();
    // The three pieces must digest like the joined sentence. They are far below the threshold, so
    // the receivers run on this thread.
    ExpectEveryValueAsHashBytes(hashes, {64, 672}, "The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(hashes.FindReceiver(64)->GetHashValue().ToHexString(),
              "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // An algorithm that was not asked for gives null instead of a receiver made on demand.
    EXPECT_EQ(hashes.FindReceiver(4), nullptr);
}

// Streams from the threshold on are split between this thread and the helper; the chunk
// edges fall anywhere in the helper's blocks.
TEST_F(HashSetTest, LargeStreamsGiveWhatHashBytesGivesInEveryChunkSize) {
    // The three ways to split the work: one algorithm leaves the calling thread's group empty, two
    // give one to each side, and six give three to each.
    const std::set<int> algorithmSets[] = {{672}, {64, 672}, {4, 64, 672, 673, 674, 675}};
    // The first size is the largest that needs no helper, the second the smallest that does, and
    // the third goes on for more than two of the helper's blocks.
    const std::size_t sizes[] = {kParallelDigestThreshold, kParallelDigestThreshold + 1,
                                 kParallelDigestThreshold + 2 * kDigestBlockSize + 4097};
    // In chunks of 7 the switch falls inside a chunk: 599186 chunks make 4194302 bytes, and the
    // next one crosses the threshold. With the whole input in one call, a stream over the
    // threshold goes to the feed from its first byte.
    const std::size_t chunks[] = {7, 4096, kDigestBlockSize + 3, kWholeInput};
    // Generated once at the largest size; the shorter streams are prefixes of it.
    const std::string longest = testing_support::GeneratedBytes(0, sizes[2]);
    for (const std::set<int>& algorithms : algorithmSets) {
        for (std::size_t size : sizes) {
            const std::string_view bytes(longest.data(), size);
            for (std::size_t chunk : chunks) {
                SCOPED_TRACE(std::to_string(algorithms.size()) + " algorithms, " +
                             std::to_string(size) + " bytes in chunks of " + std::to_string(chunk));
                HashSet hashes;
                hashes.SetAlgorithms(algorithms);
                FeedInChunks(hashes, bytes, chunk);
                ExpectEveryValueAsHashBytes(hashes, algorithms, bytes);
            }
        }
    }
}

TEST_F(HashSetTest, OnlyLargeStreamsStartAHelperAndNoneOutlivesTheStream) {
    const std::string bytes = testing_support::GeneratedBytes(0, kParallelDigestThreshold + 1);
    // Helpers of earlier tests have been joined, but may still be listed for a moment.
    const std::size_t before = ThreadCountSettledAt(1);
    {
        HashSet hashes;
        hashes.SetAlgorithms({64, 672});
        hashes.Start();
        // Exactly the threshold, which still counts as small.
        hashes.Receive(bytes.data(), bytes.data() + kParallelDigestThreshold);
        EXPECT_EQ(ThreadCount(), before) << "a thread for a small stream";
        // The single byte beyond the threshold is enough to start the helper, and just one thread
        // is added however many receivers there are.
        hashes.Receive(bytes.data() + kParallelDigestThreshold, bytes.data() + bytes.size());
        EXPECT_EQ(ThreadCount(), before + 1);
        hashes.Finish();
        EXPECT_EQ(ThreadCountSettledAt(before), before) << "the helper outlived Finish";
        // All but the last byte were digested before the switch, so right values show that the
        // receivers carried their state over to the feed.
        ExpectEveryValueAsHashBytes(hashes, {64, 672}, bytes);
    }
    {
        // Abandoned in the middle: the set's end joins the helper.
        HashSet hashes;
        hashes.SetAlgorithms({64, 672});
        hashes.Start();
        // No Finish follows, so only the destructor at the end of this block can end the helper.
        hashes.Receive(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(ThreadCount(), before + 1);
    }
    EXPECT_EQ(ThreadCountSettledAt(before), before) << "the helper outlived its set";
}

TEST_F(HashSetTest, NIDOutsideTheSixGetsAReceiverThatFailsAtStart) {
    HashSet hashes;
    // The map is in ascending order, so Start meets 5 before 64 and throws before the valid
    // receiver is started.
    hashes.SetAlgorithms({64, 5});
    // The receiver exists although its digest is null; SetAlgorithms itself reports nothing.
    ASSERT_NE(hashes.FindReceiver(5), nullptr);
    EXPECT_THROW(hashes.Start(), NewDigestBIOFailed);
}

}  // namespace
