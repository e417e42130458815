/*
 * Checks that a copy of ClientCredentials shares no OpenSSL object with its source, using an
 * authority and a certificate issued by it at run time. The first test fills all four holders and
 * copies by construction; the second assigns an empty value, so both copy operations are covered.
 */
#include "net/connectionsettings/client_credentials.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateRequest;

// The get0 call lends the store's own list, so nothing is freed here.
int StoredCertificates(X509_STORE* store) {
    return sk_X509_OBJECT_num(X509_STORE_get0_objects(store));
}

TEST(ClientCredentialsTest, ACopyOwnsObjectsOfItsOwn) {
    InitializeCrypto(CryptoMode::Normal);
    testing_support::TestCertificate authority = testing_support::MakeTestAuthority(
        CertificateRequest{.commonName = "Client Certificate Authority"});
    testing_support::TestCertificate client =
        testing_support::IssueTestCertificate(authority, CertificateRequest{.commonName = "relay"});

    ClientCredentials original;
    // release() hands the raw key over to privateKey, so only one holder frees that handle.
    original.privateKey.reset(testing_support::ShareKey(client.key.get()).release());
    original.clientCertificate = DuplicateX509(client.certificate.get());
    original.chainCertificate = DuplicateX509(authority.certificate.get());
    original.trustStore = NewX509Store();
    AddCertificateToStore(original.trustStore.get(), authority.certificate.get());
    original.certificateOffered = true;

    ClientCredentials copy(original);
    // Stops the test if a holder is empty, since the calls below work on the raw pointers.
    ASSERT_TRUE(copy.privateKey && copy.clientCertificate && copy.chainCertificate &&
                copy.trustStore);
    EXPECT_NE(copy.privateKey.get(), original.privateKey.get());
    EXPECT_NE(copy.clientCertificate.get(), original.clientCertificate.get());
    // The two comparisons report equality differently: X509_cmp gives 0, EVP_PKEY_eq gives 1.
    EXPECT_EQ(X509_cmp(copy.clientCertificate.get(), original.clientCertificate.get()), 0);
    EXPECT_EQ(EVP_PKEY_eq(copy.privateKey.get(), original.privateKey.get()), 1);
    EXPECT_TRUE(copy.IsClientCertificateMode());

    // What the handshake learns goes into the copy's store only.
    AddCertificateToStore(copy.trustStore.get(), client.certificate.get());
    // The authority and the client make 2 in the copy, while the source keeps its 1; a shared
    // store would show 2 in both.
    EXPECT_EQ(StoredCertificates(copy.trustStore.get()), 2);
    EXPECT_EQ(StoredCertificates(original.trustStore.get()), 1);
}

TEST(ClientCredentialsTest, AnEmptyCopyStaysEmptyAndOutOfClientCertificateMode) {
    ClientCredentials empty;
    empty.forceTLS = true;
    ClientCredentials copy;
    // Assigning to an existing object runs operator=, which initialisation would bypass.
    copy = empty;
    EXPECT_FALSE(copy.privateKey || copy.clientCertificate || copy.chainCertificate ||
                 copy.trustStore);
    EXPECT_TRUE(copy.forceTLS);
    EXPECT_FALSE(copy.IsClientCertificateMode());
}

}  // namespace
