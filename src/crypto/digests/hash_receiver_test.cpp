/*
 * Checks OpenSSLHashReceiver against published digests, over several streams in a row and under
 * misuse. Input goes through the shared chunk feeder or ReceiveAllData, and results are mostly
 * compared as lower-case hex. The fixture initialises crypto before the first test, since the
 * receivers need OpenSSL's digests.
 */
#include "crypto/digests/hash_receiver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "testing/chunked_feed.h"

namespace {

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

class HashReceiverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

// The published test vectors (RFC 1321, FIPS 180-2 appendices).
struct Vectors {
    int nid;
    const char* empty;
    const char* abc;
    const char* twoBlocks;  // abcdbcdecdef...nopq
    const char* millionA;
};
const Vectors kVectors[] = {
    {4, "d41d8cd98f00b204e9800998ecf8427e", "900150983cd24fb0d6963f7d28e17f72",
     "8215ef0796a20bcaaae116d3876c664a", "7707d6ae4e027c70eea2a935c2296f21"},
    {64, "da39a3ee5e6b4b0d3255bfef95601890afd80709", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {675, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f",
     "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
     "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525",
     "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
    {672, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {673,
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f1"
     "4898b95b",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
     "34c825a7",
     "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1f"
     "e3c8452b",
     "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd8"
     "7f3d8985"},
    {674,
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2"
     "877eec2f63b931bd47417a81a538327af927da3e",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
     "a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea"
     "57789ca031ad85c7a71dd70354ec631238ca3445",
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432c"
     "e577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
};

TEST_F(HashReceiverTest, DigestsMatchPublishedVectorsInEveryChunkSize) {
    // These 56 bytes are chosen for their padding. With a 64-byte block, the marker byte and the
    // 8-byte length make 56 + 1 + 8 = 65, so the padding spills into a second block. SHA-384 and
    // SHA-512 use 128-byte blocks, where 56 + 1 + 16 = 73 still fits into one.
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // Exactly 15625 blocks of 64 bytes, so for the digests with that block size the padding fills
    // a block of its own; with 128-byte blocks the message ends half-way through one.
    const std::string millionA(1000000, 'a');
    for (const Vectors& v : kVectors) {
        const std::pair<std::string_view, const char*> messages[] = {
            {"", v.empty}, {"abc", v.abc}, {twoBlocks, v.twoBlocks}, {millionA, v.millionA}};
        for (const auto& [message, expected] : messages) {
            // How the stream is cut must not show in the digest, so the same expected string
            // serves for each chunk size.
            for (std::size_t chunk : kChunkSizes) {
                SCOPED_TRACE("NID " + std::to_string(v.nid) + ", " +
                             std::to_string(message.size()) + " bytes in chunks of " +
                             std::to_string(chunk));
                // A new receiver for each run, so that a result cannot come from the cached value
                // of the run before. Reuse has its own test below.
                OpenSSLHashReceiver receiver;
                receiver.SetAlgorithmNID(v.nid);
                FeedInChunks(receiver, message, chunk);
                const OpenSSLHashValue value = receiver.GetHashValue();
                EXPECT_EQ(value.ToHexString(), expected);
                // The NID is read back from the EVP_MD, not remembered from SetAlgorithmNID, so
                // this also checks that the registry gave the right digest.
                EXPECT_EQ(value.GetAlgorithmNID(), v.nid);
            }
            // The same message through the one-call helper, which hands over the whole range
            // instead of chunks.
            const OpenSSLHashValue once =
                HashBytes(message.data(), message.data() + message.size(), GetDigestForNID(v.nid));
            EXPECT_EQ(once.ToHexString(), expected);
        }
    }
}

// One receiver takes three streams in turn. Each result must depend on its own stream alone, with
// nothing left over from the context, the finished buffer or the cached value.
TEST_F(HashReceiverTest, EachStartBeginsANewDigest) {
    OpenSSLHashReceiver receiver;
    receiver.SetAlgorithmNID(64);
    ReceiveAllData(receiver, "abc");
    EXPECT_EQ(receiver.GetHashValue().ToHexString(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // An empty stream still has a digest, that of zero bytes. Seeing the digest of "abc" again
    // here would mean that the cached value had survived.
    ReceiveAllData(receiver, "");
    EXPECT_EQ(receiver.GetHashValue().ToHexString(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A new digest between streams takes effect at the next Start.
    receiver.SetAlgorithmNID(4);
    ReceiveAllData(receiver, "abc");
    // This digest has 16 bytes where the one before had 20. The length written by Finish bounds
    // the value, so the last 4 bytes of the longer digest must not show.
    EXPECT_EQ(receiver.GetHashValue().ToHexString(), "900150983cd24fb0d6963f7d28e17f72");
}

// Each case brings a fresh receiver into a wrong state and expects the matching exception; the
// loop then requires an ordinary stream to work on that same receiver.
TEST_F(HashReceiverTest, MisuseFailsWithTheNamedErrorAndLeavesItUsable) {
    struct Case {
        const char* name;
        std::function<void(OpenSSLHashReceiver&)> misuse;
    };
    const Case cases[] = {
        {"no digest set",
         [](OpenSSLHashReceiver& r) { EXPECT_THROW(r.Start(), NewDigestBIOFailed); }},
        {"NID outside the six",
         [](OpenSSLHashReceiver& r) {
             // The registry has no digest for this NID, so a null digest is stored without
             // complaint and the error appears only at Start.
             r.SetAlgorithmNID(5);
             EXPECT_THROW(r.Start(), NewDigestBIOFailed);
         }},
        {"bytes before any Start",
         [](OpenSSLHashReceiver& r) {
             r.SetAlgorithmNID(672);
             // Setting a digest is not enough: only Start raises the streaming flag that Receive
             // and Finish check.
             EXPECT_THROW(r.Receive("abc"), BIOWriteFailed);
             EXPECT_THROW(r.Finish(), FlushBIOFailed);
         }},
        {"bytes after Finish",
         [](OpenSSLHashReceiver& r) {
             r.SetAlgorithmNID(672);
             ReceiveAllData(r, "abc");
             // Finish has lowered the flag, so late bytes are refused, and so is a second Finish,
             // which would otherwise finalise the same context twice.
             EXPECT_THROW(r.Receive("more"), BIOWriteFailed);
             EXPECT_THROW(r.Finish(), FlushBIOFailed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSSLHashReceiver receiver;
        c.misuse(receiver);
        // Needed because the cases leave the receiver with no digest, a null one or another
        // algorithm. The Start of the next stream then resets the rest.
        receiver.SetAlgorithmNID(64);
        ReceiveAllData(receiver, "abc");
        EXPECT_EQ(receiver.GetHashValue().ToHexString(),
                  "a9993e364706816aba3e25717850c26c9cd0d89d");
    }
}

// OpenSSL digests the stream without trouble here; the failure comes later, when GetHashValue
// tries to label the bytes with a NID that OpenSSLHashValue refuses.
TEST_F(HashReceiverTest, DigestOutsideTheSixHasNoHashValue) {
    OpenSSLHashReceiver receiver;
    receiver.SetDigest(EVP_sha3_256());
    ReceiveAllData(receiver, "abc");
    // Caught by hand instead of with EXPECT_THROW so that the message, which must carry the
    // refused NID, can be checked as well.
    try {
        static_cast<void>(receiver.GetHashValue());
        ADD_FAILURE() << "no exception";
    } catch (const OpenSSLBadHashValueAlgorithm& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "Bad OpenSSLHashValue algorithm NID (" + std::to_string(NID_sha3_256) + ")");
    }
}

}  // namespace
