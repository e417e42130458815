/*
 * Checks GetRevocationStatus by itself, without a registry or signed messages. A table of CRL
 * requests is turned into lists signed by one authority, and the same serial under that
 * authority's name is looked up in each of them. The cases vary the extensions on the list and on
 * its entries, and the order of entries that belong to different issuers. A second authority
 * serves only as a foreign issuer name.
 */
#include "crypto/revocation/revocation_status.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>
#include <vector>

#include "crypto/holders/asn1_holders.h"
#include "crypto/revocation/crl_extensions_test_support.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_crls.h"

namespace {

using testing_support::CertificateIssuerExtension;
using testing_support::Criticality;
using testing_support::CRLRequest;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::RawExtension;
using testing_support::ReasonCodeExtension;
using testing_support::TestCertificate;
using testing_support::TestCRL;

// The checked serial is the one looked up in all cases; the neighbour gives a list an entry that
// must not match it.
constexpr long kCheckedSerial = 0x5E;
constexpr long kNeighbourSerial = 0x5F;

using revocation_testing::kIndirectDistributionPoint;
using revocation_testing::kUnknownCritical;
// The length is given because the bytes contain a zero, at which a string built from the bare
// literal would end.
const RawExtension kUnknownNonCritical{"1.3.6.1.4.1.58463.999.1", std::string("\x05\x00", 2),
                                       Criticality::NonCritical};
// IssuingDistributionPoint { onlyContainsUserCerts TRUE }.
const RawExtension kUserCertificatesDistributionPoint{
    "issuingDistributionPoint", std::string("\x30\x03\x81\x01\xFF", 5), Criticality::Critical};
// Has to fail decoding, so that an extension which is present but unreadable is told apart from
// one that is absent.
const RawExtension kDamagedDistributionPoint{
    "issuingDistributionPoint", std::string("\x30\x05\x84\x01", 4), Criticality::Critical};
// A delta list's base CRL number 1: Ferrio reads complete lists only.
const RawExtension kDeltaIndicator{"deltaCRL", std::string("\x02\x01\x01", 3),
                                   Criticality::Critical};
// A standard extension, but not one this layer understands when it is marked critical, so it makes
// even a list without entries unusable.
const RawExtension kCriticalNumber{"crlNumber", std::string("\x02\x01\x07", 3),
                                   Criticality::Critical};

// The two authorities are made once for the suite, after the crypto start-up that their creation
// needs, and are only read by the test.
class RevocationStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        authority_ = new TestCertificate(MakeTestAuthority({.commonName = "Status CA"}));
        other_ = new TestCertificate(MakeTestAuthority({.commonName = "Other CA"}));
    }
    static void TearDownTestSuite() {
        delete authority_;
        delete other_;
    }
    void SetUp() override { ERR_clear_error(); }

    // The name still belongs to the certificate, so callers must not free it, and it is valid only
    // until the suite is torn down.
    static X509_NAME* AuthorityName() {
        return X509_get_subject_name(authority_->certificate.get());
    }
    static X509_NAME* OtherName() { return X509_get_subject_name(other_->certificate.get()); }

    static TestCertificate* authority_;
    static TestCertificate* other_;
};

TestCertificate* RevocationStatusTest::authority_ = nullptr;
TestCertificate* RevocationStatusTest::other_ = nullptr;

TEST_F(RevocationStatusTest, UnderstoodExtensionsAreHonouredOthersMakeTheListUnusable) {
    using Status = RevocationStatus;
    // Built inside the test and not as constants like those above, because the names exist only
    // after SetUpTestSuite has run.
    const RawExtension toOther = CertificateIssuerExtension(OtherName());
    const RawExtension toAuthority = CertificateIssuerExtension(AuthorityName());
    // Cannot be decoded as a list of names. The entries after it could not be assigned to an
    // issuer either, so the expected answer is Unknown although the serial matches.
    const RawExtension damagedIssuer{"certificateIssuer", std::string("\x30\x02\xA4", 3),
                                     Criticality::Critical};
    struct Case {
        const char* name;
        CRLRequest request;
        Status expected;
    };
    // In "later entries stay with the other issuer", 0x5F names Other CA and 0x5E has no issuer
    // extension, so 0x5E stays with Other CA and the checked certificate is not revoked. In "back
    // to this issuer", 0x5E names the authority itself and the answer becomes Revoked. An entry
    // that comes before any issuer extension counts for the list's own issuer.
    const Case cases[] = {
        {"no entries", {}, Status::NotRevoked},
        {"listed", {.revoked = {{kCheckedSerial}}}, Status::Revoked},
        {"another serial", {.revoked = {{kNeighbourSerial}}}, Status::NotRevoked},
        {"listed among others",
         {.revoked = {{kNeighbourSerial}, {kCheckedSerial}, {kNeighbourSerial + 1}}},
         Status::Revoked},
        {"reason code",
         {.revoked = {{kCheckedSerial, {ReasonCodeExtension(1, Criticality::NonCritical)}}}},
         Status::Revoked},
        {"critical reason code",
         {.revoked = {{kCheckedSerial, {ReasonCodeExtension(1, Criticality::Critical)}}}},
         Status::Revoked},
        {"on hold",
         {.revoked = {{kCheckedSerial, {ReasonCodeExtension(6, Criticality::NonCritical)}}}},
         Status::Revoked},
        {"unknown entry extension, not critical",
         {.revoked = {{kCheckedSerial, {kUnknownNonCritical}}}},
         Status::Revoked},
        {"unknown critical entry extension",
         {.revoked = {{kCheckedSerial, {kUnknownCritical}}}},
         Status::Unknown},
        {"unknown critical extension on another entry",
         {.revoked = {{kNeighbourSerial, {kUnknownCritical}}}},
         Status::Unknown},
        {"issuing distribution point, indirect",
         {.revoked = {{kCheckedSerial}}, .extensions = {kIndirectDistributionPoint}},
         Status::Revoked},
        {"issuing distribution point, user certificates",
         {.revoked = {{kCheckedSerial}}, .extensions = {kUserCertificatesDistributionPoint}},
         Status::Revoked},
        {"issuing distribution point that does not decode",
         {.revoked = {{kCheckedSerial}}, .extensions = {kDamagedDistributionPoint}},
         Status::Unknown},
        {"delta list",
         {.revoked = {{kCheckedSerial}}, .extensions = {kDeltaIndicator}},
         Status::Unknown},
        {"critical CRL number, nothing listed", {.extensions = {kCriticalNumber}}, Status::Unknown},
        {"unknown list extension, not critical",
         {.revoked = {{kCheckedSerial}}, .extensions = {kUnknownNonCritical}},
         Status::Revoked},
        {"unknown critical list extension",
         {.revoked = {{kCheckedSerial}}, .extensions = {kUnknownCritical}},
         Status::Unknown},
        {"entry of another issuer",
         {.revoked = {{kCheckedSerial, {toOther}}}, .extensions = {kIndirectDistributionPoint}},
         Status::NotRevoked},
        {"later entries stay with the other issuer",
         {.revoked = {{kNeighbourSerial, {toOther}}, {kCheckedSerial}},
          .extensions = {kIndirectDistributionPoint}},
         Status::NotRevoked},
        {"back to this issuer",
         {.revoked = {{kNeighbourSerial, {toOther}}, {kCheckedSerial, {toAuthority}}},
          .extensions = {kIndirectDistributionPoint}},
         Status::Revoked},
        {"entries before the first issuer extension",
         {.revoked = {{kCheckedSerial}, {kNeighbourSerial, {toOther}}},
          .extensions = {kIndirectDistributionPoint}},
         Status::Revoked},
        {"certificate issuer that does not decode",
         {.revoked = {{kCheckedSerial, {damagedIssuer}}}},
         Status::Unknown},
    };
    AutoASN1Integer serial(ASN1_INTEGER_new());
    // Asserted, because with a serial that was not set the cases expecting NotRevoked would pass
    // for the wrong reason.
    ASSERT_EQ(ASN1_INTEGER_set(serial.get(), kCheckedSerial), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCRL crl = MakeTestCRL(*authority_, c.request);
        // The issuer passed in is the list's signer, so entries without an issuer extension in
        // front of them apply to the checked certificate.
        EXPECT_EQ(GetRevocationStatus(crl.get(), AuthorityName(), serial.get()), c.expected);
        // Matters most for the damaged extensions: decoding them queues OpenSSL errors, which have
        // to be gone when the answer is returned.
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

}  // namespace
