/*
 * Checks that the cipher list is stored whole, that refusals change nothing and that concurrent
 * readers see complete values. The setting belongs to the process, so the fixture puts the default
 * back after each test.
 */
#include "crypto/tls/tls_cipher_list.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>
#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"

namespace {

class TLSCipherListTest : public ::testing::Test {
protected:
    // Trying a list creates a TLS context, so OpenSSL is started first; repeated calls return
    // early.
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    void TearDown() override { SetTLSCipherList(""); }
};

TEST_F(TLSCipherListTest, StartsWithTheDefaultAndEmptyRestoresIt) {
    EXPECT_EQ(GetTLSCipherList(), "HIGH:!ADH:!AECDH:!kDH:!kECDH:!PSK:!SRP");
    // Counts the literal independently of the constant, so an accidental change to the default
    // shows up.
    EXPECT_EQ(GetTLSCipherList().size(), 38u);
    SetTLSCipherList("ECDHE-RSA-AES128-GCM-SHA256");
    EXPECT_EQ(GetTLSCipherList(), "ECDHE-RSA-AES128-GCM-SHA256");
    SetTLSCipherList("");
    EXPECT_EQ(GetTLSCipherList(), kDefaultTLSCipherList);
}

TEST_F(TLSCipherListTest, LongListIsKeptWhole) {
    const std::string list =
        "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256:"
        "ECDHE-RSA-AES128-GCM-SHA256";
    // Makes sure the list really is longer than 64 characters, or the test would prove little.
    ASSERT_GT(list.size(), 64u);
    SetTLSCipherList(list);
    EXPECT_EQ(GetTLSCipherList(), list);
    EXPECT_EQ(GetTLSCipherList().c_str()[list.size()], '\0');
}

TEST_F(TLSCipherListTest, ListSelectingNoCipherIsRefusedAndChangesNothing) {
    // A value other than the default, so that a refusal that reset the setting would be noticed.
    SetTLSCipherList("AES128-SHA");
    // The explicit length 8 keeps the embedded NUL (4 + 1 + 3 characters). Without it the string
    // would stop at "HIGH", which is a valid list.
    const std::string refused[] = {"NOSUCHCIPHER", "!ALL", std::string("HIGH\0LOW", 8)};
    for (const std::string& list : refused) {
        SCOPED_TRACE(list);
        EXPECT_THROW(SetTLSCipherList(list), InvalidTLSCipherList);
        EXPECT_EQ(GetTLSCipherList(), "AES128-SHA");
        EXPECT_EQ(ERR_peek_error(), 0u) << "refusal left reasons in the error queue";
    }
    try {
        SetTLSCipherList("NOSUCHCIPHER");
    } catch (const InvalidTLSCipherList& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "The TLS cipher list \"NOSUCHCIPHER\" selects no cipher.");
    }
}

TEST_F(TLSCipherListTest, ReadersSeeOnlyWholeValues) {
    // The two values differ in length and content, so a mixture would match none of the accepted
    // strings.
    const std::string lists[] = {"AES128-SHA", "ECDHE-RSA-AES256-GCM-SHA384:AES256-SHA"};
    std::vector<std::thread> readers;
    std::atomic<bool> torn{false};
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int n = 0; n < 2000; ++n) {
                const std::string seen = GetTLSCipherList();
                // The default is accepted too, because readers may run before the first write.
                if (seen != lists[0] && seen != lists[1] && seen != kDefaultTLSCipherList) {
                    torn = true;
                }
            }
        });
    }
    // Alternates the values while the readers run; the last write, n = 199, leaves the second
    // list, which TearDown replaces.
    for (int n = 0; n < 200; ++n) SetTLSCipherList(lists[n % 2]);
    // The threads use locals by reference, so they must end before the test returns and before
    // torn is judged.
    for (std::thread& reader : readers) reader.join();
    EXPECT_FALSE(torn);
}

}  // namespace
