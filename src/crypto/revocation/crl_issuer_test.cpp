/*
 * Tests the issuer search, the signer search and the plain signature check against real keys and
 * generated CRLs. Three authorities share one name but not their keys, and a fourth shares the
 * first one's key but not its name, so name, key identifier and signature can each be made to
 * match or fail separately. The certificates are built once for the suite, and each test makes its
 * own CRLs. Many checks also look at OpenSSL's error queue, because a failed attempt must leave it
 * empty.
 */
#include "crypto/revocation/crl_issuer.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <vector>

#include "crypto/holders/certificate_stack.h"
#include "crypto/revocation/crl_extension_types.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_crls.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CRLKeyIdentifier;
using testing_support::MakePKIRoot;
using testing_support::MakeTestCRL;
using testing_support::PKIRequest;
using testing_support::TestCertificate;
using testing_support::TestCRL;

// Three authorities named "CN=Registrar", each with its own key, and one of another name
// that shares the first one's key.
class CRLIssuerTest : public ::testing::Test {
protected:
    // Crypto must be initialised before the first key is made, and first_ must exist before
    // renamed_, which is built on its key.
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        const PKIRequest registrar{.subject = {{"CN", "Registrar"}},
                                   .role = testing_support::CertificateRole::Authority};
        first_ = new TestCertificate(MakePKIRoot(registrar));
        second_ = new TestCertificate(MakePKIRoot(registrar));
        third_ = new TestCertificate(MakePKIRoot(registrar));
        renamed_ = new TestCertificate(MakePKIRoot(
            {.subject = {{"CN", "Renamed"}}, .role = testing_support::CertificateRole::Authority},
            first_->key.get()));
    }
    static void TearDownTestSuite() {
        for (TestCertificate* certificate : {first_, second_, third_, renamed_}) delete certificate;
    }
    // Starts from an empty queue, so that a later ERR_peek_error reports errors of this test
    // alone.
    void SetUp() override { ERR_clear_error(); }

    // The caller must keep the returned stack alive while it uses the raw pointer from get(); a
    // temporary lasts to the end of the full expression.
    static AutoX509Stack StackOf(const std::vector<X509*>& certificates) {
        AutoX509Stack stack;
        for (X509* certificate : certificates) stack.Push(certificate);
        return stack;
    }

    // Plain pointers, so that the certificates are created after InitializeCrypto and freed in
    // TearDownTestSuite rather than during static destruction.
    static TestCertificate* first_;
    static TestCertificate* second_;
    static TestCertificate* third_;
    static TestCertificate* renamed_;
};

TestCertificate* CRLIssuerTest::first_ = nullptr;
TestCertificate* CRLIssuerTest::second_ = nullptr;
TestCertificate* CRLIssuerTest::third_ = nullptr;
TestCertificate* CRLIssuerTest::renamed_ = nullptr;

TEST_F(CRLIssuerTest, IssuerNeedsNameKeyIdentifierAndSignature) {
    X509* first = first_->certificate.get();
    X509* second = second_->certificate.get();
    X509* third = third_->certificate.get();
    X509* renamed = renamed_->certificate.get();
    struct Case {
        const char* name;
        const TestCertificate* signer;
        CRLKeyIdentifier keyIdentifier;
        std::vector<X509*> stack;
        X509* expected;
    };
    // In the second case first and second pass the name test but their keys fail on the signature,
    // so the search goes on to third. In the fourth, renamed holds the signing key and is still
    // refused for its name. In the fifth, the names match but neither key verifies.
    const Case cases[] = {
        {"first of the name has another key id",
         second_,
         CRLKeyIdentifier::IssuerKey,
         {first, second},
         second},
        {"no key id: first of the name whose key verifies",
         third_,
         CRLKeyIdentifier::None,
         {first, second, third},
         third},
        {"no key id: the first one itself", first_, CRLKeyIdentifier::None, {first, second}, first},
        {"the signing key under another name",
         first_,
         CRLKeyIdentifier::IssuerKey,
         {renamed},
         nullptr},
        {"name without the key", second_, CRLKeyIdentifier::None, {first, third}, nullptr},
        {"empty stack", first_, CRLKeyIdentifier::IssuerKey, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCRL crl = MakeTestCRL(*c.signer, {.keyIdentifier = c.keyIdentifier});
        AutoX509Stack stack = StackOf(c.stack);
        // Compares pointers: the result is borrowed from the stack, which holds these same
        // objects.
        EXPECT_EQ(FindCRLIssuer(crl.get(), stack.get()), c.expected);
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
    EXPECT_EQ(FindCRLIssuer(nullptr, StackOf({first}).get()), nullptr);
}

// Each CRL here is signed with first's key, so first and renamed both qualify and second does not.
// When renamed is a supporting certificate and first an extra one, renamed wins because the
// supporting ones are searched before the others.
TEST_F(CRLIssuerTest, SignerIsFoundByKeyWhateverItsName) {
    X509* first = first_->certificate.get();
    X509* second = second_->certificate.get();
    X509* renamed = renamed_->certificate.get();
    struct Case {
        const char* name;
        std::vector<X509*> supporting;
        std::vector<X509*> extra;
        X509* expected;
    };
    const Case cases[] = {
        {"among the supporting certificates", {second, first}, {}, first},
        {"among the extra certificates", {second}, {first}, first},
        {"supporting ones come first", {renamed}, {first}, renamed},
        {"under another name", {}, {renamed}, renamed},
        {"nowhere", {second}, {second}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCRL crl = MakeTestCRL(*first_, {.supportingCertificates = c.supporting});
        AutoAuthorityKeyId keyId = GetCRLAuthorityKeyId(crl.get());
        // The key identifier is dereferenced below, so the test stops here if the CRL carries
        // none.
        ASSERT_TRUE(keyId);
        AutoX509 signer = FindCRLSigner(crl.get(), keyId.get()->keyid, StackOf(c.extra).get());
        if (c.expected) {
            ASSERT_TRUE(signer);
            // Compares contents, because the signer is an owned copy and not the object in the
            // table.
            EXPECT_EQ(X509_cmp(signer.get(), c.expected), 0);
        } else {
            EXPECT_FALSE(signer);
        }
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

TEST_F(CRLIssuerTest, SignerWithAnotherKeyIdentifierIsSkippedUnchecked) {
    // The CRL says it was signed by second's key id; first's key did sign it.
    TestCRL crl = MakeTestCRL(*first_, {.keyIdentifier = CRLKeyIdentifier::None});
    // The identifier is passed in by the caller and need not come from the CRL, which has none
    // here.
    const ASN1_OCTET_STRING* secondKeyId = X509_get0_subject_key_id(second_->certificate.get());
    AutoX509Stack stack = StackOf({first_->certificate.get()});
    // The same CRL and stack give opposite answers: with second's identifier first is skipped
    // although its key would verify, and with null the signature is tried and succeeds.
    EXPECT_FALSE(FindCRLSigner(crl.get(), secondKeyId, stack.get()));
    EXPECT_TRUE(FindCRLSigner(crl.get(), nullptr, stack.get()));
    EXPECT_THROW((void)FindCRLSigner(nullptr, nullptr, stack.get()),
                 GetCRLSupportingCertificatesFailed);
}

TEST_F(CRLIssuerTest, SignatureNeedsTheKey) {
    TestCRL crl = MakeTestCRL(*first_, {});
    EXPECT_TRUE(VerifyCRLSignature(crl.get(), first_->key.get()));
    // A real verification failure, whose OpenSSL errors must be gone by the check at the end; the
    // null key below returns before OpenSSL is called.
    EXPECT_FALSE(VerifyCRLSignature(crl.get(), second_->key.get()));
    EXPECT_FALSE(VerifyCRLSignature(crl.get(), nullptr));
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

}  // namespace
