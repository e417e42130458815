/*
 * Checks that the recorder writes the right digests wherever the chunks are cut and wherever a
 * download resumes. The expected text comes from hashing each whole block of the body directly;
 * the actual text comes from feeding the same body in pieces. Both are compared for every pairing
 * of case and chunk size.
 */
#include "net/restartable/block_hash_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/startup/crypto_startup.h"
#include "net/restartable/block_hashes.h"
#include "testing/chunked_feed.h"
#include "testing/generated_bytes.h"
#include "testing/pipeline_doubles.h"

namespace {

std::string DigestsOfBlocks(const std::string& body, std::uint64_t firstBlock) {
    std::string digests;
    // A block counts only if its end lies within the body: 25,000 bytes give blocks 0 and 1, as
    // block 2 would need 30,000.
    for (std::uint64_t n = firstBlock; (n + 1) * kRestartBlockSize <= body.size(); ++n) {
        const char* begin = body.data() + n * kRestartBlockSize;
        digests += HashBytes(begin, begin + kRestartBlockSize, GetSHA256Digest()).ToHexString();
    }
    return digests;
}

// Feeds the body from `offset` on in chunks and returns what reached the hash file.
std::string Record(const std::string& body, std::uint64_t offset, std::size_t chunkSize) {
    testing_support::RecordingReceiver hashFile;
    BlockHashRecorder recorder;
    recorder.Start(offset, hashFile);
    for (std::size_t at = offset; at < body.size();) {
        // The last chunk is cut to what is left of the body.
        const std::size_t count = std::min(chunkSize, body.size() - at);
        recorder.Receive(body.data() + at, body.data() + at + count);
        at += count;
    }
    return hashFile.bytes;
}

TEST(BlockHashRecorder, AppendsADigestForEachCompleteBlockOnly) {
    InitializeCrypto(CryptoMode::Normal);
    const std::string body = testing_support::GeneratedBytes(0, 45000);
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t size;
    };
    // The first and last cases expect no output at all: 9,999 bytes fill no block, and from 40,000
    // the next digest would need 50,000 bytes. The resumed case at 20,000 expects blocks 2 and 3
    // only.
    const Case cases[] = {
        {"less than a block", 0, 9999},
        {"exactly one block", 0, 10000},
        {"a cut in the third block", 0, 25000},
        {"resumed after two blocks", 20000, 45000},
        {"resumed at the end of the last block", 40000, 45000},
    };
    for (const Case& c : cases) {
        // Sizes 1 and 7 spread a block over many calls, 10,000 meets each boundary exactly, and
        // 10,001 crosses it by a byte more each time.
        for (const std::size_t chunkSize :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{10000},
              std::size_t{10001}, testing_support::kWholeInput}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunkSize));
            const std::string part = body.substr(0, c.size);
            EXPECT_EQ(Record(part, c.offset, chunkSize),
                      DigestsOfBlocks(part, c.offset / kRestartBlockSize));
        }
    }
}

}  // namespace
