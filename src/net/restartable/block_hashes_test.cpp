/*
 * Checks how many leading blocks of a temporary file are accepted on the word of its hash file.
 * Helpers build the hash file that an undisturbed run would leave for a 45,000-byte body, and each
 * case damages a copy of it or of the body. Both files are written to a scratch folder before the
 * count is taken. One table holds cases with a usable prefix, the other those where nothing may be
 * reused.
 */
#include "net/restartable/block_hashes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::GeneratedBytes;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The block must lie wholly within the bytes, since nothing here checks the end.
std::string BlockDigest(const std::string& bytes, std::uint64_t block) {
    const char* begin = bytes.data() + block * kRestartBlockSize;
    return HashBytes(begin, begin + kRestartBlockSize, GetSHA256Digest()).ToHexString();
}

// 64 bytes: the magic at the front and zero bytes up to the first digest.
std::string Header() {
    std::string header(kHashFileHeaderSize, '\0');
    header.replace(0, kHashFileMagic.size(), kHashFileMagic);
    return header;
}

// The hash file a run that wrote `body` leaves: the header and one digest per block.
std::string HashFileFor(const std::string& body) {
    std::string file = Header();
    // The division drops the partial tail, so 45,000 bytes give four digests and a file of 64 + 4
    // * 64 = 320 bytes.
    for (std::uint64_t n = 0; n < body.size() / kRestartBlockSize; ++n) {
        file += BlockDigest(body, n);
    }
    return file;
}

class CountVerifiedBlocksTest : public ::testing::Test {
protected:
    // The digests need the crypto library, both in the helpers and in the function under test.
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    FileLocation Hashes() const { return FileLocation(scratch_.Join("item_hash")); }
    FileLocation Temporary() const { return FileLocation(scratch_.Join("item_tmp")); }

    testing_support::ScratchDirectory scratch_;
    const std::string body_ = GeneratedBytes(0, 45000);
};

TEST_F(CountVerifiedBlocksTest, CountsTheLeadingBlocksWhoseDigestsMatch) {
    const std::string good = HashFileFor(body_);
    std::string secondWrong = good;
    // Byte 64 + 64 + 5 = 133 is the sixth character of the second digest. Flipping its lowest bit
    // always changes it, whatever it was.
    secondWrong[kHashFileHeaderSize + kBlockDigestSize + 5] ^= 1;
    std::string thirdUpperCase = good;
    for (std::uint64_t i = 0; i < kBlockDigestSize; ++i) {
        // Covers bytes 192 to 255, the third digest. It still has the same value as a number, but
        // digests are compared as text, so the count stops at 2.
        char& c = thirdUpperCase[kHashFileHeaderSize + 2 * kBlockDigestSize + i];
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    std::string headerTailUsed = good;
    // The last header byte, just before the first digest; only the magic at the front of the
    // header is compared.
    headerTailUsed[kHashFileHeaderSize - 1] = 'x';

    struct Case {
        const char* name;
        std::string hashFile;
        std::string temporaryFile;
        std::uint64_t expected;
    };
    // In the last case the size still allows four blocks, but the bytes from 20,000 on are
    // replaced, so blocks 0 and 1 match and the third digest ends the count at 2.
    const Case cases[] = {
        {"all four blocks, partial tail not recorded", good, body_, 4},
        {"fewer digests than blocks", good.substr(0, kHashFileHeaderSize + 2 * kBlockDigestSize),
         body_, 2},
        {"header only", Header(), body_, 0},
        {"second digest wrong", secondWrong, body_, 1},
        {"third digest in upper case", thirdUpperCase, body_, 2},
        {"bytes after the magic are not read", headerTailUsed, body_, 4},
        {"temporary file rewritten after the second block", good,
         body_.substr(0, 20000) + std::string(25000, 'z'), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Hashes().GetText(), c.hashFile);
        WriteBytes(Temporary().GetText(), c.temporaryFile);
        EXPECT_EQ(CountVerifiedBlocks(Hashes(), Temporary()), c.expected);
    }
}

// Files left by a failed or foreign run: each answers "start from the first byte".
TEST_F(CountVerifiedBlocksTest, DamagedLeftoversRestartFromTheFirstByte) {
    const std::string good = HashFileFor(body_);
    std::string wrongMagic = good;
    // Keeps the file's size valid, so that only the comparison of the magic can reject it.
    wrongMagic[3] = '3';
    std::string firstWrong = good;
    firstWrong[kHashFileHeaderSize] ^= 1;
    std::string thirdWrong = good;
    thirdWrong[kHashFileHeaderSize + 2 * kBlockDigestSize] ^= 1;

    struct Case {
        const char* name;
        std::optional<std::string> hashFile;  // nothing: no file
        std::optional<std::string> temporaryFile;
        std::uint64_t expected = 0;
    };
    // Several cases are turned down by size alone: 100 bytes after the header are not a multiple
    // of 64, and 39,999 bytes hold three blocks against four digests. With the third digest
    // differing as well, the answer must still be 0 and not 2, because the surplus is found before
    // any digest is compared.
    const Case cases[] = {
        {"empty hash file", "", body_},
        {"header cut short", Header().substr(0, 10), body_},
        {"magic cut short", "hash2.", body_},
        {"wrong magic", wrongMagic, body_},
        {"last digest cut short", good.substr(0, good.size() - 1), body_},
        {"garbage after the header", Header() + std::string(100, '\xff'), body_},
        {"long: more digests than the temporary file has blocks", good + good.substr(64, 128),
         body_},
        {"temporary file shorter than the recorded blocks", good, body_.substr(0, 39999)},
        {"more digests than blocks, the third differing", thirdWrong, body_.substr(0, 39999)},
        {"empty temporary file", good, ""},
        {"first digest wrong", firstWrong, body_},
        {"garbage sizes: digests of a different body", HashFileFor(GeneratedBytes(7, 45000)),
         body_},
        {"no hash file", std::nullopt, body_},
        {"no temporary file", good, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left; otherwise the cases without a file would find an old
        // one.
        std::remove(Hashes().GetText().c_str());
        std::remove(Temporary().GetText().c_str());
        if (c.hashFile) WriteBytes(Hashes().GetText(), *c.hashFile);
        if (c.temporaryFile) WriteBytes(Temporary().GetText(), *c.temporaryFile);
        EXPECT_EQ(CountVerifiedBlocks(Hashes(), Temporary()), c.expected);
    }
}

TEST_F(CountVerifiedBlocksTest, AFolderInPlaceOfAFileIsNotReadAsOne) {
    WriteBytes(Temporary().GetText(), body_);
    // The path exists but is no regular file, which must end in 0 and not in an exception.
    std::filesystem::create_directory(Hashes().GetText());
    EXPECT_EQ(CountVerifiedBlocks(Hashes(), Temporary()), 0u);
    // Counting must leave the temporary file as it was.
    EXPECT_EQ(ReadBytes(Temporary().GetText()), body_);
}

}  // namespace
