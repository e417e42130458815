/*
 * Checks the copying of a set with certificates issued on the spot. The fixture starts the crypto
 * library before it clears the error queue. One test fills all four parts, copies them, drops the
 * original and goes on using the copy; the other copies a set with nothing in it.
 */
#include "crypto/holders/certificate_set.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::TestCertificate;

class CertificateSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        ERR_clear_error();
    }
};

TEST_F(CertificateSetTest, CopyDuplicatesEveryPart) {
    TestCertificate authority = MakeTestAuthority({.commonName = "Set CA"});
    TestCertificate leaf = IssueTestCertificate(authority, {.commonName = "client"});
    CertificateSet original;
    // Both releases hand ownership to the set, so the leaf no longer holds its key or certificate
    // from here on.
    original.privateKey.reset(leaf.key.release());
    original.firstCertificate.reset(leaf.certificate.release());
    // A duplicate, because the authority keeps its own certificate for the comparisons below.
    original.secondCertificate.reset(X509_dup(authority.certificate.get()));
    original.store = NewX509Store();
    AddCertificateToStore(original.store.get(), authority.certificate.get());

    CertificateSet copy(original);
    // Different pointers with equal content show a duplicate rather than a second reference to one
    // object.
    EXPECT_NE(copy.privateKey.get(), original.privateKey.get());
    EXPECT_EQ(EVP_PKEY_eq(copy.privateKey.get(), original.privateKey.get()), 1);
    EXPECT_NE(copy.firstCertificate.get(), original.firstCertificate.get());
    EXPECT_EQ(X509_cmp(copy.firstCertificate.get(), original.firstCertificate.get()), 0);
    EXPECT_EQ(X509_cmp(copy.secondCertificate.get(), authority.certificate.get()), 0);
    EXPECT_NE(copy.store.get(), original.store.get());

    // The copy stands alone once the original is gone.
    original = CertificateSet();
    EXPECT_TRUE(StoreContainsCertificate(copy.store.get(), authority.certificate.get()));
    EXPECT_NO_THROW(CheckCertificateMatchesKey(copy.firstCertificate.get(), copy.privateKey.get()));
}

TEST_F(CertificateSetTest, AbsentPartsStayAbsent) {
    CertificateSet empty;
    CertificateSet copy;
    // Assigned on its own line so that operator= runs, not the copy constructor alone.
    copy = empty;
    EXPECT_FALSE(copy.privateKey);
    EXPECT_FALSE(copy.firstCertificate);
    EXPECT_FALSE(copy.secondCertificate);
    EXPECT_FALSE(copy.store);
}

}  // namespace
