/*
 * Tests the streaming cipher against recording receivers that note the bytes and the order of
 * calls, with EncryptBytes as the reference for the expected output. Round trips and repeated
 * streams cover the normal path; wrong keys, damaged data and failing receivers show at which call
 * a failure surfaces and what downstream has seen by then. The fixture empties OpenSSL's error
 * queue around each test, since that queue belongs to the thread and outlives a test.
 */
#include "crypto/ciphers/symmetric_cipher.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "crypto/ciphers/encrypt_bytes.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/chunked_feed.h"
#include "testing/generated_bytes.h"
#include "testing/pipeline_doubles.h"

namespace {

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

// 16 bytes each for key and IV, as AES-128 in CBC mode needs; other lengths are refused by
// Configure.
const std::vector<char> kKey(16, 'k');
const std::vector<char> kIV(16, 'v');

// The whole text encrypted in a single Receive, the reference for streams fed in pieces.
std::string Encrypted(const std::string& plain) {
    const std::vector<char> bytes =
        EncryptBytes(plain.data(), plain.data() + plain.size(), {EVP_aes_128_cbc(), kKey, kIV});
    return std::string(bytes.begin(), bytes.end());
}

// Fails in Receive or in Finish, as a full disk would.
class FailingReceiver : public RecordingReceiver {
public:
    // Throws before anything is recorded, so the refused bytes leave no trace in the events.
    void Receive(const char*, const char*) override { throw std::runtime_error("disk full"); }
};

class SymmetricCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        ERR_clear_error();
    }
    void TearDown() override { ERR_clear_error(); }
};

TEST_F(SymmetricCipherTest, DecryptionGivesBackThePlainBytesInAnyChunks) {
    // With padding these become 16, 16, 32 and 4112 bytes: an empty text still decrypts from one
    // block, and the largest exceeds the 4096 bytes that the cipher BIO takes in at once.
    for (std::size_t size : {0u, 1u, 16u, 4097u}) {
        const std::string plain = testing_support::GeneratedBytes(0, size);
        const std::string encrypted = Encrypted(plain);
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(testing::Message() << size << " bytes in chunks of " << chunk);
            RecordingReceiver decrypted;
            SymmetricCipher cipher;
            cipher.Configure(decrypted, EVP_aes_128_cbc(), kKey, kIV, CipherDirection::Decrypt);
            FeedInChunks(cipher, encrypted, chunk);
            EXPECT_EQ(decrypted.bytes, plain);
            // Start must reach downstream before any bytes, and Finish after all of them.
            EXPECT_EQ(decrypted.events.substr(0, 2), "S ");
            EXPECT_EQ(decrypted.events.back(), 'F');

            RecordingReceiver reencrypted;
            // The same object is configured again, with another receiver and the other direction;
            // nothing of the finished decryption may carry over.
            cipher.Configure(reencrypted, EVP_aes_128_cbc(), kKey, kIV, CipherDirection::Encrypt);
            FeedInChunks(cipher, plain, chunk);
            EXPECT_EQ(reencrypted.bytes, encrypted);
        }
    }
}

TEST_F(SymmetricCipherTest, EachStartBeginsAgainFromKeyAndIV) {
    const std::string plain = testing_support::GeneratedBytes(0, 100);
    RecordingReceiver output;
    SymmetricCipher cipher;
    cipher.Configure(output, EVP_aes_128_cbc(), kKey, kIV, CipherDirection::Encrypt);
    FeedInChunks(cipher, plain, 7);
    const std::string first = output.bytes;
    FeedInChunks(cipher, plain, 7);
    // The receiver collects both streams. In CBC mode a block depends on the one before it, so a
    // second stream that continued from the first, and not from the IV, would give different
    // bytes.
    EXPECT_EQ(output.bytes, first + first);
    EXPECT_EQ(first, Encrypted(plain));
}

TEST_F(SymmetricCipherTest, WrongKeyOrDamagedDataFailsAtFinish) {
    // 40 bytes encrypt to 48, that is three blocks, the last holding 8 bytes of text and 8 of
    // padding.
    const std::string encrypted = Encrypted(testing_support::GeneratedBytes(0, 40));
    std::string flipped = encrypted;
    // One changed byte garbles the whole last block on decryption, and with it the padding that
    // Finish checks.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x55);
    struct Case {
        const char* name;
        std::vector<char> key;
        std::string input;
    };
    // The cut input has 45 bytes and no longer ends on a block boundary; the other two keep their
    // length and fail on the padding.
    const Case cases[] = {
        {"wrong key", std::vector<char>(16, 'K'), encrypted},
        {"last block damaged", kKey, flipped},
        {"tail cut", kKey, encrypted.substr(0, encrypted.size() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReceiver output;
        SymmetricCipher cipher;
        cipher.Configure(output, EVP_aes_128_cbc(), c.key, kIV, CipherDirection::Decrypt);
        cipher.Start();
        // This must not throw: the error comes to light only when the last block is checked.
        cipher.Receive(c.input);
        EXPECT_THROW(cipher.Finish(), FlushBIOFailed);
        // The failed stream is not finished downstream.
        EXPECT_EQ(output.events.find('F'), std::string::npos);
        ERR_clear_error();
    }
}

// Runs a whole stream into a receiver that refuses all bytes, and checks which exception arrives
// for which amount of data.
TEST_F(SymmetricCipherTest, DownstreamFailureSurfacesAsTheBIOFailure) {
    struct Case {
        const char* name;
        std::size_t size;
        const std::type_info& failure;
    };
    // The cipher BIO takes in up to 4096 bytes before it must hand them on: a failure
    // to hand them on shows at the next write, or at Finish when there is none.
    const Case cases[] = {
        {"less than a block", 5, typeid(FlushBIOFailed)},
        {"several blocks", 100, typeid(FlushBIOFailed)},
        {"more than the cipher takes in at once", 10000, typeid(BIOWriteFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingReceiver downstream;
        SymmetricCipher cipher;
        cipher.Configure(downstream, EVP_aes_128_cbc(), kKey, kIV, CipherDirection::Encrypt);
        // A try block instead of EXPECT_THROW, because the expected type comes from the table;
        // typeid compares the exact class, where a catch clause would accept derived ones too.
        try {
            cipher.Start();
            cipher.Receive(testing_support::GeneratedBytes(0, c.size));
            cipher.Finish();
            ADD_FAILURE() << "the failure of downstream was lost";
        } catch (const OpenSSLError& error) {
            EXPECT_EQ(typeid(error), c.failure) << error.what();
        }
        // Downstream was started, and after its failure it gets no Finish.
        EXPECT_EQ(downstream.events, "S ");
        ERR_clear_error();
    }
}

// A downstream write that fails once leaves its block with the cipher, which hands it
// on again with the next write: no byte of a large Receive is lost on the way.
TEST_F(SymmetricCipherTest, BytesAfterAFailedDownstreamWriteAreNotLost) {
    class FailsOnce : public RecordingReceiver {
    public:
        void Receive(const char* begin, const char* end) override {
            // The first call throws before recording, so its bytes can reach the record only if
            // they are delivered a second time.
            if (!failed_) {
                failed_ = true;
                throw std::runtime_error("busy");
            }
            RecordingReceiver::Receive(begin, end);
        }

    private:
        bool failed_ = false;
    };
    const std::string plain = testing_support::GeneratedBytes(0, 10000);
    FailsOnce downstream;
    SymmetricCipher cipher;
    cipher.Configure(downstream, EVP_aes_128_cbc(), kKey, kIV, CipherDirection::Encrypt);
    cipher.Start();
    // 10000 bytes exceed one intake of 4096, so the refused block is retried while this call is
    // still running.
    cipher.Receive(plain);
    cipher.Finish();
    // Equality with the reference rules out a gap as well as a block delivered twice.
    EXPECT_EQ(downstream.bytes, Encrypted(plain));
}

TEST_F(SymmetricCipherTest, KeyAndIVMustFitTheCipher) {
    struct Case {
        const char* name;
        const EVP_CIPHER* cipher;
        std::vector<char> key;
        std::vector<char> iv;
    };
    // Lengths must match exactly: 32 bytes is a valid AES key length, yet not for AES-128. ECB
    // uses no IV, so its IV length is 0 and a 16-byte one is refused.
    const Case cases[] = {
        {"short key", EVP_aes_128_cbc(), std::vector<char>(15, 'k'), kIV},
        {"long key", EVP_aes_128_cbc(), std::vector<char>(32, 'k'), kIV},
        {"short IV", EVP_aes_128_cbc(), kKey, std::vector<char>(8, 'v')},
        {"IV for a mode without one", EVP_aes_128_ecb(), kKey, kIV},
        {"no cipher", nullptr, kKey, kIV},
    };
    RecordingReceiver output;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SymmetricCipher cipher;
        EXPECT_THROW(cipher.Configure(output, c.cipher, c.key, c.iv, CipherDirection::Encrypt),
                     CipherParametersMismatch);
    }
    // AES-256 needs a 32-byte key and gets 16 here, which shows that EncryptBytes lets Configure's
    // exception through.
    EXPECT_THROW((void)EncryptBytes(nullptr, nullptr, {EVP_aes_256_cbc(), kKey, kIV}),
                 CipherParametersMismatch);
    // A refused configuration must not have called downstream at all, not even its Start.
    EXPECT_EQ(output.events, "");
}

}  // namespace
