/*
 * Runs a body digester through a restarted download and compares its result with one-shot hashes
 * of the same bytes. Each pairing of a body size with a chunk size feeds an abandoned body, starts
 * again, feeds the real body and finishes, so anything left over from the first attempt shows up
 * as a wrong size or digest.
 */
#include "history/filejobs/body_digests.h"

#include <gtest/gtest.h>
#include <openssl/obj_mac.h>

#include "crypto/digests/digest_registry.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/generated_bytes.h"

namespace {

void Feed(BodyDigests& digests, const std::string& bytes, std::size_t chunk) {
    // The last chunk is cut to what remains: 100,000 bytes in chunks of 65,536 go as 65,536 and
    // 34,464. An empty body makes no Receive call.
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t length = std::min(chunk, bytes.size() - at);
        digests.Receive(bytes.data() + at, bytes.data() + at + length);
    }
}

TEST(BodyDigestsTest, ABodyRestartedPartWayIsDigestedFromItsNewStart) {
    InitializeCrypto(CryptoMode::Normal);
    // Small bodies stay inline; the large ones pass the point where helpers take over,
    // and so does the abandoned first attempt.
    const std::string abandoned = testing_support::GeneratedBytes(7, 5'000'000);
    for (std::size_t size : {std::size_t(0), std::size_t(100'000), std::size_t(9'000'001)}) {
        const std::string body = testing_support::GeneratedBytes(0, size);
        const OpenSSLHashValue sha1 =
            HashBytes(body.data(), body.data() + body.size(), GetDigestForNID(NID_sha1));
        const OpenSSLHashValue sha256 =
            HashBytes(body.data(), body.data() + body.size(), GetDigestForNID(NID_sha256));
        for (std::size_t chunk : {std::size_t(1000), std::size_t(65'536), std::size_t(3 << 20)}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", chunk " << chunk);
            BodyDigests digests;
            digests.Start();
            Feed(digests, abandoned, chunk);
            // No Finish comes before this second Start, so Start itself has to discard the
            // 5,000,000 bytes already received.
            digests.Start();
            Feed(digests, body, chunk);
            digests.Finish();
            const DownloadedBody result = digests.GetResult();
            EXPECT_EQ(result.size, size);
            EXPECT_EQ(result.sha1, sha1);
            EXPECT_EQ(result.sha256, sha256);
        }
    }
}

}  // namespace
