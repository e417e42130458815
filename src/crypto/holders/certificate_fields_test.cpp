/*
 * Tests the certificate field readers on certificates issued at run time by one authority that the
 * whole suite shares. Because it is shared, tests that alter a certificate work on a duplicate or
 * on one they made themselves. Expected values come from the names, serial numbers and keys given
 * at issue.
 */
#include "crypto/holders/certificate_fields.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/certificate_holders.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateDER;
using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::TestCertificate;

// Sends the certificate through its DER bytes, so that the public key of the copy was parsed
// instead of set from a key object. The local string may go afterwards, since the decoded
// certificate keeps no pointer into it.
AutoX509 DecodedCopy(X509* certificate) {
    const std::string der = CertificateDER(certificate);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return ReadCertificateFromDER(bytes, bytes + der.size());
}

class CertificateFieldsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        // Held by pointer so that it is made after InitializeCrypto and deleted at the end of the
        // suite, not at static construction and destruction.
        authority_ = new TestCertificate(
            MakeTestAuthority({.commonName = "Fields CA", .organization = "Ferrio Tests"}));
    }
    static void TearDownTestSuite() {
        delete authority_;
        authority_ = nullptr;
    }
    // OpenSSL's error queue belongs to the thread and outlives a test, so reasons left by one test
    // would otherwise reach the next.
    void SetUp() override { ERR_clear_error(); }

    static TestCertificate* authority_;
};

TestCertificate* CertificateFieldsTest::authority_ = nullptr;

TEST_F(CertificateFieldsTest, SerialNumbersAsSigned32Bit) {
    struct Case {
        const char* name;
        std::int64_t serial;
        std::int32_t expected;
    };
    // The two neighbours 0x7FFFFFFF and 0x80000000 mark the edge of the range. Plain truncation of
    // 0x123456789A would give 0x3456789A, so expecting -1 shows that the range is checked. The -5
    // shows that negative numbers in range pass through.
    const Case cases[] = {
        {"small", 1, 1},
        {"largest 32-bit", 0x7FFFFFFF, 0x7FFFFFFF},
        {"beyond 32 bits", 0x80000000LL, -1},
        {"40 bits", 0x123456789ALL, -1},
        {"negative", -5, -5},
    };
    // X509_get_serialNumber gives the certificate's own integer, which the loop overwrites; the
    // duplicate keeps the authority's number intact.
    AutoX509 certificate = DuplicateX509(authority_->certificate.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ASN1_INTEGER_set_int64(X509_get_serialNumber(certificate.get()), c.serial), 1);
        EXPECT_EQ(GetCertificateSerialNumber(certificate.get()), c.expected);
    }
    EXPECT_THROW((void)GetCertificateSerialNumber(nullptr), SerialNumberFailed);
}

TEST_F(CertificateFieldsTest, SameSerialNumberComparesTheWholeNumber) {
    TestCertificate seven =
        IssueTestCertificate(*authority_, {.commonName = "a", .serialNumber = 7});
    // Another subject with the same number: only the serial may decide the answer.
    TestCertificate otherSeven =
        IssueTestCertificate(*authority_, {.commonName = "b", .serialNumber = 7}, seven.key.get());
    AutoX509 large = DuplicateX509(seven.certificate.get());
    // Equal in the low 32 bits, different beyond them.
    ASSERT_EQ(ASN1_INTEGER_set_int64(X509_get_serialNumber(large.get()), (1LL << 40) + 7), 1);

    EXPECT_TRUE(SameSerialNumber(seven.certificate.get(), otherSeven.certificate.get()));
    EXPECT_FALSE(SameSerialNumber(seven.certificate.get(), authority_->certificate.get()));
    // 2^40 + 7 cut to 32 bits is 7, so a comparison of narrowed numbers would wrongly report a
    // match here.
    EXPECT_FALSE(SameSerialNumber(seven.certificate.get(), large.get()));
    EXPECT_FALSE(SameSerialNumber(seven.certificate.get(), nullptr));
    EXPECT_FALSE(SameSerialNumber(nullptr, seven.certificate.get()));
}

TEST_F(CertificateFieldsTest, SamePublicKeyForCertificatesReissuedToOneKey) {
    TestCertificate first = IssueTestCertificate(*authority_, {.commonName = "first subject"});
    TestCertificate reissued = IssueTestCertificate(
        *authority_,
        {.commonName = "second subject", .organization = "Elsewhere", .serialNumber = 9},
        first.key.get());
    // Makes sure that the two certificates really differ in subject, so the match below can only
    // come from the key.
    ASSERT_NE(X509_NAME_cmp(X509_get_subject_name(first.certificate.get()),
                            X509_get_subject_name(reissued.certificate.get())),
              0);
    EXPECT_TRUE(SamePublicKey(first.certificate.get(), reissued.certificate.get()));
    AutoX509 decoded = DecodedCopy(first.certificate.get());
    // A parsed key and one set from a key object must compare equal, as the comparison goes by
    // their encodings.
    EXPECT_TRUE(SamePublicKey(decoded.get(), reissued.certificate.get()));
    EXPECT_FALSE(SamePublicKey(first.certificate.get(), authority_->certificate.get()));
    EXPECT_FALSE(SamePublicKey(first.certificate.get(), nullptr));
    // Null equals nothing, not even another null.
    EXPECT_FALSE(SamePublicKey(nullptr, nullptr));
}

TEST_F(CertificateFieldsTest, NameEntriesOrEmpty) {
    TestCertificate plain = IssueTestCertificate(*authority_, {.commonName = "only a name"});
    X509* withOrganization = authority_->certificate.get();
    EXPECT_EQ(GetSubjectCommonName(withOrganization), "Fields CA");
    EXPECT_EQ(GetSubjectOrganization(withOrganization), "Ferrio Tests");
    EXPECT_EQ(GetSubjectCommonName(plain.certificate.get()), "only a name");
    // An entry that the subject lacks reads as empty text, not as an error.
    EXPECT_TRUE(GetSubjectOrganization(plain.certificate.get()).empty());
    EXPECT_TRUE(GetSubjectCommonName(nullptr).empty());
    EXPECT_TRUE(GetSubjectOrganization(nullptr).empty());
    EXPECT_TRUE(GetNameEntryText(nullptr, NID_commonName).empty());
    // The issuer of the issued certificate is the authority's subject, so the lookup works on any
    // name, not just on a subject.
    EXPECT_EQ(GetNameEntryText(X509_get_issuer_name(plain.certificate.get()), NID_commonName),
              "Fields CA");
}

TEST_F(CertificateFieldsTest, FirstEntryOfANameWins) {
    testing_support::TestX509 certificate(X509_new());
    // This is the certificate's own name, not a copy, so the entries added below become part of
    // its subject.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    for (const char* value : {"first", "second"}) {
        // The length -1 means a zero-terminated value and the location -1 appends, so "first" is
        // entry 0 and "second" entry 1; the lookup stops at entry 0.
        ASSERT_EQ(
            X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(value), -1, -1, 0),
            1);
    }
    EXPECT_EQ(GetSubjectCommonName(certificate.get()), "first");
}

TEST_F(CertificateFieldsTest, IssuerNameIsSet) {
    TestCertificate leaf = IssueTestCertificate(*authority_, {.commonName = "leaf"});
    // The issuer was the authority's name before; setting the leaf's own subject makes the change
    // visible.
    SetCertificateIssuerName(leaf.certificate.get(), X509_get_subject_name(leaf.certificate.get()));
    EXPECT_EQ(GetNameEntryText(X509_get_issuer_name(leaf.certificate.get()), NID_commonName),
              "leaf");
}

}  // namespace
