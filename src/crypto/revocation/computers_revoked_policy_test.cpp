/*
 * Checks when an indirect list inside a carrier CRL may revoke a certificate of another issuer. A
 * small PKI is built once for the suite; the tests make carriers from it, deliver them to a
 * registry and ask about the site's leaves. The first test uses a new registry for each row and
 * drives the policy directly, the second goes through the process-wide registry. Rejections show
 * up as a false result, not as an exception.
 */
#include "crypto/revocation/computers_revoked_policy.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>
#include <vector>

#include "crypto/holders/certificate_stack.h"
#include "crypto/holders/store_holders.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_crls.h"

namespace {

using testing_support::CertificateRole;
using testing_support::CRLBodyDER;
using testing_support::CRLRequest;
using testing_support::IssueTestCertificate;
using testing_support::MakeSignedDataCarrying;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::TestCertificate;
using testing_support::TestCRL;
using testing_support::TestPKCS7;

// The genuine and the stray computers authority share this serial number, and the root's own list
// uses it to revoke the genuine one.
constexpr long kComputersSerial = 0x30;
constexpr long kRevokedSerial = 0x77;

// A trusted root with the computers authority under it, which carries the list of an
// unrelated site authority; and a second root nobody trusts.
struct PolicyPKI {
    // Members are initialised in the order they are declared, so each issuer has to stand before
    // the certificates it issues.
    TestCertificate root = MakeTestAuthority({.commonName = "Policy Root"});
    TestCertificate untrustedRoot = MakeTestAuthority({.commonName = "Untrusted Root"});
    TestCertificate computers = IssueTestCertificate(root, {.commonName = "Computers",
                                                            .serialNumber = kComputersSerial,
                                                            .role = CertificateRole::Authority});
    // Same name and serial number as the genuine authority, but issued by the root that is not
    // trusted, so only chain verification against the right root tells them apart.
    TestCertificate strayComputers =
        IssueTestCertificate(untrustedRoot, {.commonName = "Computers",
                                             .serialNumber = kComputersSerial,
                                             .role = CertificateRole::Authority});
    TestCertificate site = MakeTestAuthority({.commonName = "Site Authority"});
    TestCertificate revokedLeaf =
        IssueTestCertificate(site, {.commonName = "revoked", .serialNumber = kRevokedSerial});
    // Issued by the same site authority but absent from its list, which shows that a carrier
    // revokes listed serial numbers and not the whole site.
    TestCertificate keptLeaf =
        IssueTestCertificate(site, {.commonName = "kept", .serialNumber = 0x78});
};

class ComputersRevokedPolicyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        pki_ = new PolicyPKI();
    }
    static void TearDownTestSuite() { delete pki_; }
    // OpenSSL's error queue belongs to the thread and would otherwise carry reasons from one test
    // into the next.
    void SetUp() override { ERR_clear_error(); }

    static AutoX509Store TrustStore(X509* root) {
        AutoX509Store store = NewX509Store();
        AddCertificateToStore(store.get(), root);
        return store;
    }

    // The site authority's list, listing the revoked leaf, inside a carrier.
    static TestCRL Carrier(const TestCertificate& signer, const std::vector<X509*>& supporting) {
        TestCRL siteList = MakeTestCRL(pki_->site, {.revoked = {{kRevokedSerial}}});
        // Only the body of the site's list goes into the carrier, without the site's signature, so
        // the revocation rests on the carrier's signer alone.
        return MakeTestCRL(signer, {.supportingCertificates = supporting,
                                    .indirectLists = {CRLBodyDER(siteList.get())}});
    }

    // Hands CRLs to the registry inside a signed message, with the certificates beside it in a
    // stack. Message and stack are destroyed on return while the registry is queried later, so the
    // registry cannot depend on them.
    static void Deliver(RevocationRegistry& registry, const std::vector<X509_CRL*>& crls,
                        const std::vector<X509*>& certificates) {
        TestPKCS7 message = MakeSignedDataCarrying(crls, {});
        AutoX509Stack stack;
        for (X509* certificate : certificates) stack.Push(certificate);
        registry.AddCRLsFromSignedData(message.get(), stack.get());
    }

    static PolicyPKI* pki_;
};

PolicyPKI* ComputersRevokedPolicyTest::pki_ = nullptr;

TEST_F(ComputersRevokedPolicyTest, OnlyAVerifiedUnrevokedAuthorityRevokes) {
    X509* computers = pki_->computers.certificate.get();
    X509* stray = pki_->strayComputers.certificate.get();
    X509* root = pki_->root.certificate.get();
    X509* revokedLeaf = pki_->revokedLeaf.certificate.get();
    struct Case {
        const char* name;
        const TestCertificate* carrierSigner;
        std::vector<X509*> supporting;
        X509* trustedRoot;
        bool authorityRevokedByRoot;
        X509* certificate;
        bool expected;
    };
    // The first row is the one that revokes; each later row changes one condition and must give
    // false. In the last row the supporting certificate has the signer's name but is the stray
    // one, so the genuine signer, although delivered with the message, does not count as the
    // authority.
    const Case cases[] = {
        {"authority verifies", &pki_->computers, {computers}, root, false, revokedLeaf, true},
        {"another certificate of the site",
         &pki_->computers,
         {computers},
         root,
         false,
         pki_->keptLeaf.certificate.get(),
         false},
        {"authority's root not trusted",
         &pki_->computers,
         {computers},
         pki_->untrustedRoot.certificate.get(),
         false,
         revokedLeaf,
         false},
        {"authority's name under an untrusted root",
         &pki_->strayComputers,
         {stray},
         root,
         false,
         revokedLeaf,
         false},
        {"authority revoked by its root",
         &pki_->computers,
         {computers},
         root,
         true,
         revokedLeaf,
         false},
        {"authority not among the supporting certificates",
         &pki_->computers,
         {stray},
         root,
         false,
         revokedLeaf,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new registry for each row keeps the root's list of one row from revoking the authority
        // in another.
        RevocationRegistry registry;
        TestCRL carrier = Carrier(*c.carrierSigner, c.supporting);
        // The carrier's signer comes with the message, so the carrier is always held.
        Deliver(registry, {carrier.get()}, {c.carrierSigner->certificate.get()});
        // With this list held, the authority's chain still verifies, but the check for revoked
        // chain members finds serial 0x30 under the root. The leaf then stays unrevoked because
        // its revoker has lost its authority.
        if (c.authorityRevokedByRoot) {
            TestCRL rootList = MakeTestCRL(pki_->root, {.revoked = {{kComputersSerial}}});
            Deliver(registry, {rootList.get()}, {root});
        }
        AutoX509Store store = TrustStore(c.trustedRoot);
        // The policy borrows both the store and the registry, so it is declared after them and
        // destroyed first.
        ComputersRevokedPolicy policy(store.get(), registry);
        EXPECT_EQ(registry.IsRevokedByIndirectLists(c.certificate, policy), c.expected);
        ERR_clear_error();
    }
}

TEST_F(ComputersRevokedPolicyTest, ProcessRegistryAnswersForTheTrustStore) {
    TestCRL carrier = Carrier(pki_->computers, {pki_->computers.certificate.get()});
    // No certificate is delivered beside the carrier; its signer's certificate comes only as a
    // supporting certificate. This registry belongs to the process, so the carrier stays in it
    // after the test.
    Deliver(RevocationRegistryInstance(), {carrier.get()}, {});
    AutoX509Store trusted = TrustStore(pki_->root.certificate.get());
    AutoX509Store untrusted = TrustStore(pki_->untrustedRoot.certificate.get());
    // The same list and leaf give opposite answers for the two stores, so the answer has to be
    // worked out for the store passed in.
    EXPECT_TRUE(IsCertificateRevokedIndirectly(pki_->revokedLeaf.certificate.get(), trusted.get()));
    EXPECT_FALSE(
        IsCertificateRevokedIndirectly(pki_->revokedLeaf.certificate.get(), untrusted.get()));
    EXPECT_FALSE(IsCertificateRevokedIndirectly(pki_->keptLeaf.certificate.get(), trusted.get()));
}

}  // namespace
