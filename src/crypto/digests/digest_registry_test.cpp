/*
 * Checks that the registry maps each supported NID to the right digest and gives out one shared
 * object for it, on repeated calls as well as on simultaneous first calls. The behaviour before
 * start-up and the first fetch need a process without earlier OpenSSL use, so those two tests
 * report their result through an exit code.
 */
#include "crypto/digests/digest_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"

namespace {

TEST(DigestRegistry, GivesOneDigestPerKnownNIDAndNoneForOthers) {
    InitializeCrypto(CryptoMode::Normal);
    DigestRegistry& registry = DigestRegistryInstance();
    struct Case {
        int nid;
        const EVP_MD* digest;
    };
    // The NIDs are plain numbers here, so the table does not lean on the constants that the
    // registry's own switch uses.
    const Case cases[] = {
        {4, registry.GetMD5Digest()},      {64, registry.GetSHA1Digest()},
        {675, registry.GetSHA224Digest()}, {672, registry.GetSHA256Digest()},
        {673, registry.GetSHA384Digest()}, {674, registry.GetSHA512Digest()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nid);
        ASSERT_NE(c.digest, nullptr);
        // The type shows that the getter fetched the right algorithm; the next check, on the
        // pointer, shows that the lookup by NID returns that same object and not a second fetch.
        EXPECT_EQ(EVP_MD_get_type(c.digest), c.nid);
        EXPECT_EQ(GetDigestForNID(c.nid), c.digest);
    }
    EXPECT_EQ(GetSHA1Digest(), registry.GetSHA1Digest());
    EXPECT_EQ(GetSHA256Digest(), registry.GetSHA256Digest());
    // SHA3-256 and MD4 are digests that OpenSSL knows but the registry does not offer, so they
    // give null like a meaningless number.
    for (int other : {0, -1, 5, NID_sha3_256, NID_md4}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(GetDigestForNID(other), nullptr);
    }
}

// Death tests run in a fresh process (the "threadsafe" style starts the binary anew), so
// OpenSSL has not been started and no digest has been fetched yet.
TEST(DigestRegistryDeathTest, RefusesBeforeTheCryptoStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 3 means OpenSSL was already running and the test proves nothing, 1 that the digest
    // was given out or another exception came, 0 the expected refusal.
    EXPECT_EXIT(
        {
            if (IsOpenSSLInitialized()) std::exit(3);
            try {
                static_cast<void>(GetSHA256Digest());
            } catch (const OpenSSLNotInitialized&) {
                std::exit(0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DigestRegistryDeathTest, ThreadsAskingFirstAtOnceGetTheSameDigest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InitializeCrypto(CryptoMode::Normal);
            std::vector<const EVP_MD*> seen(8);
            std::vector<std::thread> threads;
            for (const EVP_MD*& slot : seen) {
                // Each thread writes to its own element and the vector keeps its size, so the
                // references stay valid and the writes need no lock; the results are read after
                // the joins.
                threads.emplace_back([&slot] { slot = GetDigestForNID(672); });
            }
            for (std::thread& thread : threads) thread.join();
            for (const EVP_MD* digest : seen) {
                // The null test is needed because eight null results would also equal one another.
                if (digest == nullptr || digest != seen[0]) std::exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
