/*
 * Measures a short body with the real digests and runs one table of records against it, comparing
 * the whole reason text or its absence.
 */
#include "history/downloadloop/file_verification.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>

#include "crypto/digests/hash_receiver.h"
#include "crypto/startup/crypto_startup.h"

namespace {

OpenSSLHashValue Digest(const std::string& bytes, const EVP_MD* digest) {
    return HashBytes(bytes.data(), bytes.data() + bytes.size(), digest);
}

TEST(FileVerificationTest, NamesWhatDiffersFromTheRecord) {
    // Comes before the first digest is computed.
    InitializeCrypto(CryptoMode::Normal);
    // Seven bytes long, which is the size that the matching records below name.
    const std::string body = "payload";
    const DownloadedFileFacts facts{.size = body.size(),
                                    .sha1 = Digest(body, EVP_sha1()),
                                    .sha256 = Digest(body, EVP_sha256())};
    const std::string sha1 = facts.sha1.ToHexString();
    const std::string sha256 = facts.sha256.ToHexString();
    const std::string otherSha256 = Digest("other", EVP_sha256()).ToHexString();
    const std::string otherSha1 = Digest("other", EVP_sha1()).ToHexString();
    std::string upperSha1 = sha1;
    // The cast to unsigned char is needed because toupper is undefined for negative values; the
    // digits 0 to 9 pass through unchanged.
    for (char& c : upperSha1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        const char* name;
        std::uint64_t size;
        std::string algorithm;
        std::string hash;
        std::optional<std::string> expected;
    };
    // Each failing case is wrong in one respect only. The size case has the right hash, so the
    // size alone decides, and the md5 case has the right size, so the check gets as far as
    // choosing the digest.
    const Case cases[] = {
        {"sha256 matches", 7, "sha256", sha256, std::nullopt},
        {"sha1 matches in upper case", 7, "SHA1", upperSha1, std::nullopt},
        {"size differs", 8, "sha256", sha256,
         "Downloaded file does not match: size 7 instead of 8"},
        {"sha256 differs", 7, "sha256", otherSha256,
         "Downloaded file does not match: sha256 " + sha256 + " instead of " + otherSha256},
        {"sha1 differs", 7, "sha1", otherSha1,
         "Downloaded file does not match: sha1 " + sha1 + " instead of " + otherSha1},
        {"an algorithm the cache does not keep", 7, "md5", "1a79a4d60de6718e8e5b326e338ae533",
         "Downloaded file cannot be checked: no md5 digest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindDownloadMismatch(facts, c.size, c.algorithm, c.hash), c.expected);
    }
}

}  // namespace
