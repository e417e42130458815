/*
 * Exercises the store operations on real OpenSSL stores, with one CA and one leaf that are made
 * once and shared by the suite. Each test fills stores of its own and judges them by the number of
 * objects, by StoreContainsCertificate or by verifying the leaf against the store alone.
 * Certificates are offered a second time through DecodedCopy and not by the first pointer, so that
 * a match has to come from their content.
 */
#include "crypto/holders/store_holders.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/crl_holders.h"
#include "crypto/holders/decoded_copy_test_support.h"
#include "crypto/holders/store_duplication.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateDER;
using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::TestCertificate;

using holders_testing::DecodedCopy;

// An empty CRL of the issuer, signed and decoded again so that OpenSSL knows its digest,
// by which stores tell CRLs apart.
AutoX509CRL MakeCRL(const TestCertificate& issuer, long lastUpdateOffset) {
    AutoX509CRL crl(X509_CRL_new());
    // X.509 counts versions from zero, so the value 1 stands for a version 2 CRL.
    EXPECT_EQ(X509_CRL_set_version(crl.get(), 1), 1);
    EXPECT_EQ(X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.certificate.get())),
              1);
    // With a null first argument this allocates a new time, the offset in seconds from now: -60 is
    // one minute ago. The set1 call below copies it, so it is still freed here.
    ASN1_TIME* lastUpdate = X509_gmtime_adj(nullptr, lastUpdateOffset);
    EXPECT_EQ(X509_CRL_set1_lastUpdate(crl.get(), lastUpdate), 1);
    ASN1_TIME_free(lastUpdate);
    EXPECT_GT(X509_CRL_sign(crl.get(), issuer.key.get(), EVP_sha256()), 0);
    return AutoX509CRL(X509_CRL_dup(crl.get()));
}

// Certificates and CRLs share one list, so one of each counts as 2.
int ObjectCount(X509_STORE* store) { return sk_X509_OBJECT_num(X509_STORE_get0_objects(store)); }

// Whether the store alone lets the leaf verify (no untrusted certificates).
bool Verifies(X509_STORE* store, X509* leaf) {
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    EXPECT_EQ(X509_STORE_CTX_init(context, store, leaf, nullptr), 1);
    // The result is 1 for a good chain, 0 for a bad one and may be negative on an error; comparing
    // with 1 keeps an error from passing as verified.
    const bool verified = X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    // A failed verification may leave reasons queued, which must not reach the text of a later
    // exception.
    ERR_clear_error();
    return verified;
}

// Serves as a recognisable address: the duplication test compares the pointer and runs no
// verification with it.
int AcceptEverything(int, X509_STORE_CTX*) { return 1; }

// Holds the suite's CA and leaf by pointer, so that they are made only after InitializeCrypto has
// run and are deleted at the suite's end instead of during static destruction.
class StoreHoldersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        authority_ = new TestCertificate(MakeTestAuthority({.commonName = "Store CA"}));
        leaf_ = new TestCertificate(IssueTestCertificate(*authority_, {.commonName = "leaf"}));
    }
    static void TearDownTestSuite() {
        delete leaf_;
        delete authority_;
        leaf_ = authority_ = nullptr;
    }
    // Each test starts with an empty error queue, since the exact what() text checked below
    // depends on what is queued.
    void SetUp() override { ERR_clear_error(); }

    static TestCertificate* authority_;
    static TestCertificate* leaf_;
};

TestCertificate* StoreHoldersTest::authority_ = nullptr;
TestCertificate* StoreHoldersTest::leaf_ = nullptr;

// The count tells the steps apart: 1 after the CA, still 1 after the refused copy and the
// add-if-absent of that copy, and 2 once the leaf, which is really absent, goes in.
TEST_F(StoreHoldersTest, SecondAddOfOneCertificateIsRefused) {
    AutoX509Store store = NewX509Store();
    AddCertificateToStore(store.get(), authority_->certificate.get());
    AutoX509 copy = DecodedCopy(authority_->certificate.get());
    try {
        AddCertificateToStore(store.get(), copy.get());
        ADD_FAILURE() << "a duplicate was added";
    } catch (const AddToX509_STORE_Failed& error) {
        EXPECT_STREQ(error.what(), "cert already in hash table (class AddToX509_STORE_Failed)");
    }
    EXPECT_NO_THROW(AddCertificateToStoreIfAbsent(store.get(), copy.get()));
    EXPECT_EQ(ObjectCount(store.get()), 1);
    AddCertificateToStoreIfAbsent(store.get(), leaf_->certificate.get());
    EXPECT_EQ(ObjectCount(store.get()), 2);
}

// The two CRLs have the same issuer and differ in their last update, 60 and 30 seconds ago. A
// search by issuer name alone would refuse the second one, so the final count of 2 shows that the
// content decides.
TEST_F(StoreHoldersTest, SecondAddOfOneCRLIsRefused) {
    AutoX509Store store = NewX509Store();
    AutoX509CRL crl = MakeCRL(*authority_, -60);
    AutoX509CRL later = MakeCRL(*authority_, -30);
    AddCRLToStore(store.get(), crl.get());
    EXPECT_THROW(AddCRLToStore(store.get(), crl.get()), AddToX509_STORE_Failed);
    // Drops the reason that the refused add left in the queue.
    ERR_clear_error();
    AddCRLToStore(store.get(), later.get());
    EXPECT_EQ(ObjectCount(store.get()), 2);
}

TEST_F(StoreHoldersTest, ContainsComparesWholeCertificates) {
    AutoX509Store store = NewX509Store();
    AddCertificateToStore(store.get(), authority_->certificate.get());
    // A certificate re-issued with the CA's name and key is still another certificate.
    TestCertificate impostor = IssueTestCertificate(
        *authority_, {.commonName = "Store CA", .serialNumber = 1}, authority_->key.get());
    AutoX509 copy = DecodedCopy(authority_->certificate.get());
    EXPECT_TRUE(StoreContainsCertificate(store.get(), copy.get()));
    // This one shares the CA's subject name, so only the comparison of the full certificate can
    // tell them apart; the leaf below already differs by name.
    EXPECT_FALSE(StoreContainsCertificate(store.get(), impostor.certificate.get()));
    EXPECT_FALSE(StoreContainsCertificate(store.get(), leaf_->certificate.get()));
    EXPECT_FALSE(StoreContainsCertificate(store.get(), nullptr));
}

// The only outside holder of the added certificate is gone when the inner block ends. The leaf can
// then verify only if the store kept a reference, as no other certificates are offered to the
// verification.
TEST_F(StoreHoldersTest, StoreKeepsItsOwnReference) {
    AutoX509Store store = NewX509Store();
    {
        AutoX509 copy = DecodedCopy(authority_->certificate.get());
        AddCertificateToStore(store.get(), copy.get());
    }
    EXPECT_TRUE(Verifies(store.get(), leaf_->certificate.get()));
}

// Passes a mixed list through AddObjectToStore, which has to pick the right add for each object:
// one certificate and one CRL give 2.
TEST_F(StoreHoldersTest, ObjectsGoByTheirKind) {
    AutoX509Store source = NewX509Store();
    AddCertificateToStore(source.get(), authority_->certificate.get());
    AutoX509CRL crl = MakeCRL(*authority_, -60);
    AddCRLToStore(source.get(), crl.get());

    AutoX509Store target = NewX509Store();
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(source.get());
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        AddObjectToStore(target.get(), sk_X509_OBJECT_value(objects, i));
    }
    EXPECT_EQ(ObjectCount(target.get()), 2);

    // A new object has no kind yet, so it takes the default branch and throws. The store took
    // nothing, and the test frees it.
    X509_OBJECT* none = X509_OBJECT_new();
    EXPECT_THROW(AddObjectToStore(target.get(), none), AddToX509_STORE_Failed);
    X509_OBJECT_free(none);
}

// The flag, the depth of 3 and the callback are set explicitly on the source, so that finding them
// on the copy shows they were carried over and are not a new store's defaults.
TEST_F(StoreHoldersTest, DuplicateCopiesObjectsParametersAndCallbacks) {
    AutoX509Store source = NewX509Store();
    AddCertificateToStore(source.get(), authority_->certificate.get());
    AutoX509CRL crl = MakeCRL(*authority_, -60);
    AddCRLToStore(source.get(), crl.get());
    ASSERT_EQ(X509_STORE_set_flags(source.get(), X509_V_FLAG_PARTIAL_CHAIN), 1);
    ASSERT_EQ(X509_STORE_set_depth(source.get(), 3), 1);
    X509_STORE_set_verify_cb(source.get(), &AcceptEverything);

    AutoX509Store copy = DuplicateX509Store(source.get());
    ASSERT_NE(copy.get(), source.get());
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(copy.get());
    ASSERT_EQ(sk_X509_OBJECT_num(objects), 2);
    EXPECT_TRUE(StoreContainsCertificate(copy.get(), authority_->certificate.get()));
    EXPECT_EQ(X509_STORE_get_verify_cb(copy.get()), &AcceptEverything);
    const X509_VERIFY_PARAM* param = X509_STORE_get0_param(copy.get());
    EXPECT_TRUE(X509_VERIFY_PARAM_get_flags(param) & X509_V_FLAG_PARTIAL_CHAIN);
    EXPECT_EQ(X509_VERIFY_PARAM_get_depth(param), 3);

    // The copy lives on alone and changes apart from its source.
    source.reset();
    // The source is already freed here, so this add works only if the copy has its own list and
    // references: 2 objects and the leaf make 3.
    AddCertificateToStore(copy.get(), leaf_->certificate.get());
    EXPECT_EQ(sk_X509_OBJECT_num(X509_STORE_get0_objects(copy.get())), 3);
}

// An empty object list skips the copying loop, and the copy has no trust anchor to which the leaf
// could chain.
TEST_F(StoreHoldersTest, DuplicateOfAnEmptyStoreVerifiesNothing) {
    AutoX509Store empty = NewX509Store();
    AutoX509Store copy = DuplicateX509Store(empty.get());
    EXPECT_EQ(ObjectCount(copy.get()), 0);
    EXPECT_FALSE(Verifies(copy.get(), leaf_->certificate.get()));
}

}  // namespace
