/*
 * Checks file digests against sha1sum and sha256sum, which must be installed, and against
 * HashBytes over the same bytes in memory. It also covers FileHashPair, which may be handed a
 * known hash value in place of computing one. The tests write their data to one path in a scratch
 * directory, so each Write replaces the previous content.
 */
#include "crypto/digests/file_digests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/file_hash_pair.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/files/file_io_error.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scratch_directory.h"

namespace {

// The hexadecimal digest that a coreutils tool (sha1sum, sha256sum) prints for the file.
std::string ToolDigest(const std::string& tool, const std::string& path) {
    const std::string line = testing_support::RunProgramChecked({tool, path});
    // The tools print the digest, spaces and then the path, so the digest ends at the first space.
    return line.substr(0, line.find(' '));
}

class FileDigestsTest : public ::testing::Test {
protected:
    // Runs once before the tests of this suite, because the digest registry throws until start-up
    // has completed.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    FileLocation Write(const std::string& bytes) {
        testing_support::WriteBytes(Path(), bytes);
        return FileLocation(Path());
    }
    std::string Path() const { return scratch_.Join("payload"); }

    testing_support::ScratchDirectory scratch_;
};

TEST_F(FileDigestsTest, BothDigestsInOneReadMatchCoreutils) {
    const std::size_t mebibyte = std::size_t(1) << 20;
    // The sizes lie on and beside the borders where chunking could go wrong: the 4096-byte read,
    // the mebibyte and the threshold kParallelDigestThreshold, with the empty file and a large one
    // at the ends.
    const std::size_t sizes[] = {0,
                                 1,
                                 4095,
                                 4096,
                                 mebibyte - 1,
                                 mebibyte,
                                 mebibyte + 1,
                                 kParallelDigestThreshold,
                                 kParallelDigestThreshold + 1,
                                 kParallelDigestThreshold + 5 * mebibyte + 123,
                                 100 * mebibyte};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const FileLocation file = Write(testing_support::GeneratedBytes(0, size));
        // A new set for each size, since the set is expected to be fresh when it gets its
        // algorithms.
        HashSet hashes;
        // 64 and 672 are the NIDs of SHA-1 and SHA-256; one pass over the file must fill both.
        EXPECT_EQ(HashFileWithAlgorithms(file, {64, 672}, hashes), size);
        EXPECT_EQ(hashes.FindReceiver(64)->GetHashValue().ToHexString(),
                  ToolDigest("sha1sum", Path()));
        EXPECT_EQ(hashes.FindReceiver(672)->GetHashValue().ToHexString(),
                  ToolDigest("sha256sum", Path()));
    }
}

TEST_F(FileDigestsTest, HashFileStartsAtTheOffset) {
    const std::string bytes = testing_support::GeneratedBytes(0, 10000);
    const FileLocation file = Write(bytes);
    const EVP_MD* sha256 = GetSHA256Digest();
    EXPECT_EQ(HashFile(file, sha256).ToHexString(), ToolDigest("sha256sum", Path()));
    // Offset 5000 is no multiple of the 4096-byte chunk, so reading has to begin at the exact byte
    // and not at a chunk border; 5000 bytes remain to be hashed.
    EXPECT_EQ(HashFile(file, sha256, 5000),
              HashBytes(bytes.data() + 5000, bytes.data() + bytes.size(), sha256));
    HashSet hashes;
    // The error of the file streaming must come through unchanged.
    EXPECT_THROW(HashFileWithAlgorithms(FileLocation(scratch_.Join("missing")), {672}, hashes),
                 FileNotFoundError);
}

TEST_F(FileDigestsTest, FileHashPairCopiesAKnownValueAndComputesTheOther) {
    const std::string bytes = testing_support::GeneratedBytes(0, 5000);
    const FileLocation file = Write(bytes);
    const OpenSSLHashValue sha1 =
        HashBytes(bytes.data(), bytes.data() + bytes.size(), GetSHA1Digest());
    const OpenSSLHashValue sha256 =
        HashBytes(bytes.data(), bytes.data() + bytes.size(), GetSHA256Digest());
    // Known values are taken as they are, never compared with the file.
    const std::string foreign(32, '\x5a');
    // The lengths fit the algorithms, 32 bytes for SHA-256, 20 for SHA-1 and 16 for MD5, but the
    // bytes are not the file's digest. A result equal to them was therefore copied, not computed.
    const OpenSSLHashValue knownSHA256(foreign.data(), foreign.data() + 32, 672);
    const OpenSSLHashValue knownSHA1(foreign.data(), foreign.data() + 20, 64);
    const OpenSSLHashValue knownMD5(foreign.data(), foreign.data() + 16, 4);
    // Has an algorithm but no bytes, while the next value has neither.
    const OpenSSLHashValue emptySHA256(672);
    const OpenSSLHashValue withoutAlgorithm;

    struct Case {
        const char* name;
        const OpenSSLHashValue* known;
        const OpenSSLHashValue* sha256;  // null: the getter throws NoSuchMappedHash
        const OpenSSLHashValue* sha1;
    };
    // A known SHA-256 or SHA-1 fills its own slot and the other is computed. A known MD5 belongs
    // to neither slot, and then both getters throw. A value that is empty or lacks an algorithm
    // counts as nothing known, so both digests are computed.
    const Case cases[] = {
        {"nothing known", nullptr, &sha256, &sha1},
        {"known SHA-256", &knownSHA256, &knownSHA256, &sha1},
        {"known SHA-1", &knownSHA1, &sha256, &knownSHA1},
        {"known MD5", &knownMD5, nullptr, nullptr},
        {"known but empty", &emptySHA256, &sha256, &sha1},
        {"known without algorithm", &withoutAlgorithm, &sha256, &sha1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileHashPair pair(file, c.known);
        // The getters are wrapped as functions and not called here, so that the loop can expect a
        // value from one and an exception from another.
        const std::pair<std::function<OpenSSLHashValue()>, const OpenSSLHashValue*> slots[] = {
            {[&] { return pair.GetSHA256(); }, c.sha256}, {[&] { return pair.GetSHA1(); }, c.sha1}};
        for (const auto& [get, expected] : slots) {
            if (expected) {
                // Compares the values, so the result may be a different object from the expected
                // one.
                EXPECT_EQ(get(), *expected);
            } else {
                EXPECT_THROW(get(), NoSuchMappedHash);
            }
        }
    }
}

}  // namespace
