/*
 * Checks the two custom CRL extensions from both ends: CRLs are made with given extension content,
 * read back through the getters and compared with what went in. Damaged content must give an empty
 * result, while a null CRL must throw. Two further tests cover the encoder of the indirect list
 * and the wrapper that turns a body into a CRL. The error queue is cleared before each test, so
 * the checks for an empty queue see only what that test left.
 */
#include "crypto/revocation/crl_extension_types.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <string>
#include <vector>

#include "crypto/extensions/custom_objects.h"
#include "crypto/revocation/crl_body.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"
#include "testing/test_crls.h"

namespace {

using testing_support::CRLBodyDER;
using testing_support::CRLRequest;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::TestCertificate;
using testing_support::TestCRL;

class CRLExtensionTypesTest : public ::testing::Test {
protected:
    // The authorities are made once and shared: the first signs the carriers, the other two issue
    // the lists carried inside, so a list's issuer differs from its carrier's.
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        authority_ = new TestCertificate(MakeTestAuthority({.commonName = "Carrier CA"}));
        other_ = new TestCertificate(MakeTestAuthority({.commonName = "Other CA"}));
        third_ = new TestCertificate(MakeTestAuthority({.commonName = "Third CA"}));
    }
    static void TearDownTestSuite() {
        delete authority_;
        delete other_;
        delete third_;
    }
    void SetUp() override { ERR_clear_error(); }

    // Joins the serial numbers in list order, for example "7,9". A list without entries gives an
    // empty string, because OpenSSL reports -1 for the size of a null stack and the loop does not
    // run.
    static std::string SerialsOf(X509_CRL* list) {
        std::string serials;
        STACK_OF(X509_REVOKED)* entries = X509_CRL_get_REVOKED(list);
        for (int i = 0; i < sk_X509_REVOKED_num(entries); ++i) {
            if (!serials.empty()) serials += ',';
            serials += std::to_string(ASN1_INTEGER_get(
                X509_REVOKED_get0_serialNumber(sk_X509_REVOKED_value(entries, i))));
        }
        return serials;
    }

    // Passing a buffer makes OpenSSL write into it rather than allocate a string that would have
    // to be freed; the copy returned outlives the buffer.
    static std::string IssuerOf(X509_CRL* list) {
        char text[256];
        X509_NAME_oneline(X509_CRL_get_issuer(list), text, sizeof text);
        return text;
    }

    static TestCertificate* authority_;
    static TestCertificate* other_;
    static TestCertificate* third_;
};

TestCertificate* CRLExtensionTypesTest::authority_ = nullptr;
TestCertificate* CRLExtensionTypesTest::other_ = nullptr;
TestCertificate* CRLExtensionTypesTest::third_ = nullptr;

TEST_F(CRLExtensionTypesTest, SupportingCertificatesAreReadOrLeftEmpty) {
    X509* first = authority_->certificate.get();
    X509* second = other_->certificate.get();
    struct Case {
        const char* name;
        CRLRequest request;
        std::vector<X509*> expected;
    };
    // The malformed values carry an explicit length because a zero byte would end a plain C string
    // early. Both must read like an absent extension: an empty stack and no queued error.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {.supportingCertificates = {first}}, {first}},
        {"two", {.supportingCertificates = {first, second}}, {first, second}},
        {"SEQUENCE instead of [1] SET",
         {.extensions = {{"1.3.6.1.4.1.58463.7", std::string("\x30\x00", 2)}}},
         {}},
        {"cut short",
         {.extensions = {{"1.3.6.1.4.1.58463.7", std::string("\xA1\x10\x30\x03", 4)}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCRL crl = MakeTestCRL(*authority_, c.request);
        AutoX509Stack certificates = GetCRLSupportingCertificates(crl.get());
        ASSERT_EQ(certificates.Count(), static_cast<int>(c.expected.size()));
        // The certificates travel as a SET, which OpenSSL sorts when writing, so each one is
        // searched for instead of being expected at its position in the request.
        for (X509* expected : c.expected) {
            bool found = false;
            for (int i = 0; i < certificates.Count(); ++i) {
                found = found || X509_cmp(certificates.At(i).get(), expected) == 0;
            }
            EXPECT_TRUE(found);
        }
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
    EXPECT_THROW((void)GetCRLSupportingCertificates(nullptr), GetCRLSupportingCertificatesFailed);
}

TEST_F(CRLExtensionTypesTest, IndirectListsAreReadInOrderPastADamagedOne) {
    TestCRL otherList =
        MakeTestCRL(*other_, {.revoked = {{.serialNumber = 7}, {.serialNumber = 9}}});
    TestCRL thirdList = MakeTestCRL(*third_, {.revoked = {{.serialNumber = 3}}});
    // Twenty bytes keep the start of the body but not the length its header announces, so this
    // occurrence cannot be decoded.
    const std::string damaged = CRLBodyDER(otherList.get()).substr(0, 20);
    // The damaged list stands between two good ones, so the third can be read only if the reader
    // moves past a failure.
    TestCRL carrier = MakeTestCRL(
        *authority_,
        {.indirectLists = {CRLBodyDER(otherList.get()), damaged, CRLBodyDER(thirdList.get())}});

    struct Read {
        bool present;
        std::string issuer;
        std::string serials;
    };
    std::vector<Read> reads;
    int index = -1;
    while (true) {
        AutoX509CRL body = GetIndirectRevocationList(carrier.get(), index);
        // Only the index ends the loop. An empty body with another index is a damaged occurrence,
        // and stopping there would lose the lists after it.
        if (index == -1) break;
        // Issuer and serial numbers are copied out as strings because the body is freed at the end
        // of each pass.
        reads.push_back(body ? Read{true, IssuerOf(body.get()), SerialsOf(body.get())}
                             : Read{false, "", ""});
    }

    // Three reads are expected, not two: the damaged occurrence is reported as an empty one and
    // not skipped.
    ASSERT_EQ(reads.size(), 3U);
    EXPECT_TRUE(reads[0].present);
    EXPECT_EQ(reads[0].issuer, "/CN=Other CA");
    EXPECT_EQ(reads[0].serials, "7,9");
    EXPECT_FALSE(reads[1].present);
    EXPECT_TRUE(reads[2].present);
    EXPECT_EQ(reads[2].issuer, "/CN=Third CA");
    EXPECT_EQ(reads[2].serials, "3");
    EXPECT_EQ(ERR_peek_error(), 0UL);

    int none = -1;
    EXPECT_THROW((void)GetIndirectRevocationList(nullptr, none), GetCVNIndirectRevocationFailed);
}

TEST_F(CRLExtensionTypesTest, BodyWrittenBackIsTheBodyRead) {
    // The serial number takes more than one byte and the list has a critical extension of its own,
    // so the round trip covers more than a minimal body.
    TestCRL list = MakeTestCRL(*other_, {.revoked = {{.serialNumber = 70000}},
                                         .extensions = {{"issuingDistributionPoint",
                                                         std::string("\x30\x03\x84\x01\xFF", 5),
                                                         testing_support::Criticality::Critical}}});
    const std::string body = CRLBodyDER(list.get());
    TestCRL carrier = MakeTestCRL(*authority_, {.indirectLists = {body}});
    int index = -1;
    AutoX509CRL read = GetIndirectRevocationList(carrier.get(), index);
    ASSERT_TRUE(read);

    // Encoding goes through the method registered for this extension type, so the type has to be
    // registered by now, which the read above ensures. The call creates a new extension that the
    // test must free; the body stays with its holder.
    X509_EXTENSION* written = X509V3_EXT_i2d(GetIndirectRevocationListNID(), 0, read.get());
    ASSERT_NE(written, nullptr);
    const ASN1_OCTET_STRING* value = X509_EXTENSION_get_data(written);
    // Compared byte for byte, since a body that merely decodes to the same fields could still
    // differ in its encoding.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                          static_cast<std::size_t>(ASN1_STRING_length(value))),
              body);
    X509_EXTENSION_free(written);
}

TEST_F(CRLExtensionTypesTest, OnlyAWholeBodyIsWrapped) {
    TestCRL list = MakeTestCRL(*other_, {.revoked = {{.serialNumber = 5}}});
    const std::string body = CRLBodyDER(list.get());
    struct Case {
        const char* name;
        std::string der;
        bool wrapped;
    };
    // The wrapper puts its signature directly behind the given bytes, so a missing byte makes the
    // body run into the signature, and a surplus one stands where the signature algorithm should
    // begin. The certificate shows that well-formed DER of another structure is refused too.
    const Case cases[] = {
        {"whole body", body, true},
        {"empty", "", false},
        {"last byte cut", body.substr(0, body.size() - 1), false},
        {"one byte more", body + '\0', false},
        {"a certificate", testing_support::CertificateDER(authority_->certificate.get()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.der.data());
        AutoX509CRL crl = WrapCRLBody(bytes, c.der.size());
        EXPECT_EQ(static_cast<bool>(crl), c.wrapped);
        // A refused body gives an empty holder, and there is no list to read serial numbers from.
        if (crl) {
            EXPECT_EQ(SerialsOf(crl.get()), "5");
        }
        // Checked for the refused rows as well, where decoding has failed inside OpenSSL and its
        // reasons must have been removed.
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

}  // namespace
