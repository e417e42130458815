/*
 * Checks the password callback and the reading, copying and matching of keys, with one authority
 * shared by the suite. Keys are written as PEM, plain or encrypted, and read back through a memory
 * BIO. Failures are compared by exact exception type where a derived class would mean something
 * different. The error queue is part of what is tested, so it is cleared between failures; one
 * test also switches the library's default properties to FIPS for its own duration.
 */
#include "crypto/holders/key_holders.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/bio_holders.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateRequest;
using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::PrivateKeyPEM;
using testing_support::TestCertificate;

// The call throws exactly this OpenSSLError subclass (a derived class is a failure).
void ExpectFailure(const std::function<void()>& call, const std::type_info& expected) {
    // EXPECT_THROW also accepts derived classes, so it could not tell ReadPrivateKeyFailed from
    // DisabledForFIPSReadFailed, which derives from it. typeid on the caught reference gives the
    // type actually thrown. An exception outside the OpenSSLError family is not caught here and
    // fails the test through the framework.
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << expected.name();
    } catch (const OpenSSLError& error) {
        EXPECT_EQ(typeid(error), expected) << error.what();
    }
}

AutoEVPPKey ReadKey(const std::string& pem, std::string_view password) {
    AutoBIO bio = NewMemoryBIO(pem.data(), pem.data() + pem.size());
    return ReadPEMPrivateKey(bio.get(), password);
}

// Turns on what OpenSSL 3 calls FIPS mode (FIPS-approved algorithms only) for one test.
// No FIPS provider is loaded, so every algorithm a key's decryption needs is refused.
class ScopedFIPSProperties {
public:
    // The null context is the library's default one, so the setting reaches all code that uses it,
    // not just this test.
    ScopedFIPSProperties() { EXPECT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1); }
    // Runs also when an ASSERT leaves the test early, so later tests are back in normal mode. It
    // switches FIPS off outright and does not restore an earlier value.
    ~ScopedFIPSProperties() { EVP_default_properties_enable_fips(nullptr, 0); }
};

class KeyHoldersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        authority_ = new TestCertificate(MakeTestAuthority({.commonName = "Key Test CA"}));
    }
    static void TearDownTestSuite() {
        delete authority_;
        authority_ = nullptr;
    }
    // ReadPEMPrivateKey looks at the oldest queued error to choose its exception, so a leftover
    // from another test could change the result.
    void SetUp() override { ERR_clear_error(); }

    static TestCertificate* authority_;
};

TestCertificate* KeyHoldersTest::authority_ = nullptr;

TEST_F(KeyHoldersTest, PasswordCallbackCopiesOnlyAPasswordThatFits) {
    struct Case {
        const char* name;
        std::string_view password;
        int size;
        int expected;
    };
    // The password has 6 bytes: a size of 6 is enough because no terminating zero is added, while
    // 5 gives 0 and not a shortened password.
    const Case cases[] = {
        {"fits with room", "secret", 10, 6},
        {"exactly the buffer", "secret", 6, 6},
        {"one byte too long", "secret", 5, 0},
        {"empty", "", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than any size in the table and filled with a marker, so that a write past the
        // password shows up.
        std::string buffer(16, '#');
        std::string_view password = c.password;
        // The callback casts this pointer back to std::string_view, so it must point to exactly
        // that type.
        EXPECT_EQ(CopyPasswordForPEM(buffer.data(), c.size, 0, &password), c.expected);
        // No terminating zero, and nothing written when refused.
        EXPECT_EQ(buffer.substr(0, c.expected), c.password.substr(0, c.expected));
        EXPECT_EQ(buffer[c.expected], '#');
    }
}

TEST_F(KeyHoldersTest, ReadsPlainAndEncryptedKeys) {
    // Both texts hold the same key, so the cases below can all compare with the authority's.
    const std::string plain = PrivateKeyPEM(authority_->key.get());
    const std::string encrypted = PrivateKeyPEM(authority_->key.get(), "pa55word");
    struct Case {
        const char* name;
        // Only refers to the strings above, which outlive the table.
        const std::string& pem;
        std::string_view password;
    };
    const Case cases[] = {
        {"plain key, no password", plain, ""},
        {"plain key, a password is not asked for", plain, "unused"},
        {"encrypted key, its password", encrypted, "pa55word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoEVPPKey key = ReadKey(c.pem, c.password);
        ASSERT_TRUE(key);
        EXPECT_EQ(EVP_PKEY_eq(key.get(), authority_->key.get()), 1);
    }
}

TEST_F(KeyHoldersTest, UnreadableKeysFailWithReadPrivateKeyFailed) {
    const std::string encrypted = PrivateKeyPEM(authority_->key.get(), "pa55word");
    // A character outside the base64 alphabet: a changed letter may still decrypt to DER
    // that parses, since the key is new on every run.
    std::string damaged = encrypted;
    // Placed halfway through the text, away from the BEGIN and END lines, so that the damage is in
    // the encoded data.
    damaged[damaged.size() / 2] = '!';
    struct Case {
        const char* name;
        // Holds its own text, because some cases build theirs inside the table.
        std::string pem;
        std::string_view password;
        const std::type_info& expected;
    };
    // The empty password fails because the callback returns 0 for it; the wrong one differs from
    // the right one in its last letter only; the text cut in half has lost its END line.
    const Case cases[] = {
        {"empty password", encrypted, "", typeid(ReadPrivateKeyFailed)},
        {"wrong password", encrypted, "pa55wore", typeid(ReadPrivateKeyFailed)},
        {"damaged base64", damaged, "pa55word", typeid(ReadPrivateKeyFailed)},
        {"cut in half", encrypted.substr(0, encrypted.size() / 2), "pa55word",
         typeid(ReadPrivateKeyFailed)},
        {"no key at all", "just text\n", "", typeid(ReadPrivateKeyFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFailure([&] { (void)ReadKey(c.pem, c.password); }, c.expected);
        // Otherwise the next case would have this one's error as the oldest in the queue.
        ERR_clear_error();
    }
}

TEST_F(KeyHoldersTest, FIPSRefusalIsDisabledForFIPSAndStillAReadFailure) {
    // Encrypted before FIPS is switched on, since encryption needs algorithms that would then be
    // refused as well.
    const std::string encrypted = PrivateKeyPEM(authority_->key.get(), "pa55word");
    ScopedFIPSProperties fips;
    // Without this the refusal would be reported as a plain ReadPrivateKeyFailed, and the check
    // below would fail for a less obvious reason.
    ASSERT_TRUE(IsFIPSModeActive());
    ExpectFailure([&] { (void)ReadKey(encrypted, "pa55word"); }, typeid(DisabledForFIPSReadFailed));
    ERR_clear_error();
    // The second read is caught by the base class, as a caller unaware of FIPS would do, and its
    // text must still carry OpenSSL's own reason. The queue was cleared first, so that reason
    // comes from this read.
    try {
        (void)ReadKey(encrypted, "pa55word");
        ADD_FAILURE() << "the key was read in FIPS mode";
    } catch (const ReadPrivateKeyFailed& error) {
        EXPECT_NE(std::string(error.what()).find("unsupported"), std::string::npos) << error.what();
    }
}

TEST_F(KeyHoldersTest, DuplicateOfNullIsEmptyAndOfAKeyIsAnEqualCopy) {
    EXPECT_FALSE(DuplicatePrivateKey(nullptr));
    AutoEVPPKey copy = DuplicatePrivateKey(authority_->key.get());
    ASSERT_TRUE(copy);
    // A different address rules out a mere extra reference to the same key.
    EXPECT_NE(copy.get(), authority_->key.get());
    EXPECT_EQ(EVP_PKEY_eq(copy.get(), authority_->key.get()), 1);
    // The copy is a private key in its own right, not just the public half.
    EXPECT_NO_THROW(CheckCertificateMatchesKey(authority_->certificate.get(), copy.get()));
}

TEST_F(KeyHoldersTest, DuplicateOfAPublicKeyFails) {
    AutoEVPPKey publicKey = GetCertificatePublicKey(authority_->certificate.get());
    // A null key would be duplicated to an empty holder without an exception, so the check below
    // needs a real public key.
    ASSERT_TRUE(publicKey);
    // The copy goes through the private key's DER form, which cannot be written for a key that has
    // only its public half.
    EXPECT_THROW((void)DuplicatePrivateKey(publicKey.get()), DuplicatePrivateKey_Failed);
}

TEST_F(KeyHoldersTest, CertificatePublicKeyOrNothing) {
    AutoEVPPKey publicKey = GetCertificatePublicKey(authority_->certificate.get());
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(EVP_PKEY_eq(publicKey.get(), authority_->key.get()), 1);

    // A new certificate in which no public key has been set.
    testing_support::TestX509 bare(X509_new());
    EXPECT_FALSE(GetCertificatePublicKey(bare.get()));
    EXPECT_FALSE(GetCertificatePublicKey(nullptr));
    // An absent key is an answer: no reasons are left for a later exception's text.
    EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST_F(KeyHoldersTest, CertificateMatchesOnlyItsOwnKey) {
    TestCertificate leaf = IssueTestCertificate(*authority_, {.commonName = "leaf"});
    EXPECT_NO_THROW(CheckCertificateMatchesKey(leaf.certificate.get(), leaf.key.get()));
    // The authority's key signed this certificate but is not the key inside it, so the issuer's
    // key must be refused too.
    EXPECT_THROW(CheckCertificateMatchesKey(leaf.certificate.get(), authority_->key.get()),
                 CertificateDoesNotMatchPrivateKey);
}

}  // namespace
