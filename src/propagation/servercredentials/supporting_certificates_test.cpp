/*
 * Checks which certificates accompany a signer, using a small PKI made once and rows written to
 * CERTIFICATES and ADMINFIELDS. The fixture stores the site certificate for each test, and each
 * test then stores the issuers it needs through StoreCertificate. Results are compared as DER
 * bytes, so the objects read back from the database need not be the ones that were stored.
 */
#include "propagation/servercredentials/supporting_certificates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "testing/server_database_fixture.h"
#include "testing/test_pki.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using testing_support::CertificateDER;
using testing_support::CertificatePEM;
using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::TestCertificate;

// Two issuers of signing certificates: one under a built-in registrar, one under a PKI
// of the deployment's own; the site certificates of the admin field.
struct Issuers {
    // An authority that registrar1 issued directly; finding it as an issuer leads to the site
    // certificates.
    TestCertificate underBuiltIn;
    // Two steps below the registrar: its issuer comes from registrar1, but it does not itself.
    TestCertificate signerUnderBuiltIn;
    TestCertificate ownAuthority;
    TestCertificate signerUnderOwn;
    // Stored under the own authority's subject text, with a subject of its own.
    TestCertificate impostor;
    TestCertificate siteCertificate;
};

const Issuers& IssuerCertificates() {
    // Made on first use and then shared by the tests, so the keys and certificates are generated
    // once per run.
    static const Issuers issuers = [] {
        const auto& authority = testing_support::SharedContentAuthority();
        Issuers made;
        // Issuers come before what they issue: underBuiltIn and ownAuthority must be complete
        // before their signers are made from them.
        made.underBuiltIn =
            IssuePKICertificate(authority.registrar1, {.subject = {{"CN", "Site Authority"}},
                                                       .serialNumber = 0x81,
                                                       .role = CertificateRole::Authority});
        made.signerUnderBuiltIn = IssuePKICertificate(
            made.underBuiltIn, {.subject = {{"CN", "Signer A"}}, .serialNumber = 0x82});
        made.ownAuthority = testing_support::MakePKIRoot({.subject = {{"CN", "Own Authority"}},
                                                          .serialNumber = 0x83,
                                                          .role = CertificateRole::Authority});
        made.signerUnderOwn = IssuePKICertificate(
            made.ownAuthority, {.subject = {{"CN", "Signer B"}}, .serialNumber = 0x84});
        // Its real subject is "Impostor", so the name comparison rejects it even when it is stored
        // under the own authority's text.
        made.impostor = IssuePKICertificate(
            made.underBuiltIn, {.subject = {{"CN", "Impostor"}}, .serialNumber = 0x85});
        made.siteCertificate = IssuePKICertificate(
            authority.registrar1, {.subject = {{"CN", "Site"}}, .serialNumber = 0x86});
        return made;
    }();
    return issuers;
}

std::vector<std::string> DEROf(const AutoX509Stack& stack) {
    std::vector<std::string> certificates;
    for (int i = 0; i < stack.Count(); ++i)
        certificates.push_back(CertificateDER(stack.At(i).get()));
    return certificates;
}

std::string DEROf(const TestCertificate& certificate) {
    return CertificateDER(certificate.certificate.get());
}

class SupportingCertificatesTest : public testing_support::ServerDatabaseTest {
protected:
    SupportingCertificatesTest() {
        // Dollar quoting lets the PEM text, with its line breaks, go into the statement without
        // escaping.
        Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents) VALUES ('SiteCertificate', $p$" +
            CertificatePEM(IssuerCertificates().siteCertificate.certificate.get()) + "$p$)");
    }

    // Stores the certificate under the subject name of another (or its own).
    void StoreCertificate(const TestCertificate& certificate, const TestCertificate& named) {
        // Holds 2048 characters and the terminating null, the same limit as the lookup's own
        // buffer, so the stored text and the text searched for are formed and cut alike.
        char subject[2049] = {};
        X509_NAME_oneline(X509_get_subject_name(named.certificate.get()), subject, sizeof subject);
        Sql(std::string("INSERT INTO CERTIFICATES (Subject, Certificate) VALUES ($s$") + subject +
            "$s$, decode('" + Hex(DEROf(certificate)) + "', 'hex'))");
    }

    static std::string Hex(const std::string& bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        // The byte is unsigned so that values from 0x80 up do not turn negative and index before
        // the digits. 0x3A gives 3 and then 10, which is "3a".
        for (unsigned char byte : bytes) {
            hex.push_back(kDigits[byte >> 4]);
            hex.push_back(kDigits[byte & 0x0F]);
        }
        return hex;
    }

    BuiltInCertificates builtIn_;
    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(SupportingCertificatesTest, SupportsASignerWithItsStoredIssuerOrTheSiteCertificates) {
    const Issuers& c = IssuerCertificates();
    // Both this row and the next carry the subject text "/CN=Own Authority", so the query returns
    // two candidates for Signer B's issuer.
    StoreCertificate(c.impostor, c.ownAuthority);
    StoreCertificate(c.ownAuthority, c.ownAuthority);
    StoreCertificate(c.underBuiltIn, c.underBuiltIn);

    struct Case {
        const char* name;
        const TestCertificate& signer;
        // What GetSupportingCertificates must return, and below it what
        // GetSigningSupportingCertificates must return for the same signer.
        std::vector<std::string> supporting;
        std::vector<std::string> signing;
    };
    // The two functions ask about different certificates. For Signer A the stored issuer comes
    // from registrar1, so the supporting result is the site certificate, while Signer A itself
    // does not, so the signing result is Signer A alone. For underBuiltIn it is the reverse: its
    // issuer registrar1 is not stored, which leaves the supporting result empty, and its own
    // issuer is a registrar, which gives the site certificate.
    const std::vector<Case> cases = {
        // The impostor stored first under the same subject text is passed over.
        {"issuer of the deployment's own",
         c.signerUnderOwn,
         {DEROf(c.ownAuthority)},
         {DEROf(c.signerUnderOwn)}},
        {"issuer under a built-in registrar",
         c.signerUnderBuiltIn,
         {DEROf(c.siteCertificate)},
         {DEROf(c.signerUnderBuiltIn)}},
        {"issuer not stored",
         testing_support::SharedTestPKI().signer,
         {},
         {DEROf(testing_support::SharedTestPKI().signer)}},
        {"issued by a built-in registrar", c.underBuiltIn, {}, {DEROf(c.siteCertificate)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        X509* signer = row.signer.certificate.get();
        EXPECT_EQ(DEROf(GetSupportingCertificates(*database_, signer)), row.supporting);
        EXPECT_EQ(DEROf(GetSigningSupportingCertificates(*database_, signer)), row.signing);
    }
}

TEST_F(SupportingCertificatesTest, FindingTheIssuerAddsToTheStackOrResetsIt) {
    const Issuers& c = IssuerCertificates();
    StoreCertificate(c.ownAuthority, c.ownAuthority);
    StoreCertificate(c.underBuiltIn, c.underBuiltIn);
    const SQLHDBC connection = database_->GetConnectionHandle();

    std::optional<AutoX509Stack> stack(std::in_place);
    // Put in beforehand to show that a found issuer is appended and does not replace what is
    // there.
    stack->Push(c.siteCertificate.certificate.get());
    FindIssuerCertificate(connection, c.signerUnderOwn.certificate.get(), stack);
    ASSERT_TRUE(stack);
    EXPECT_EQ(DEROf(*stack),
              (std::vector<std::string>{DEROf(c.siteCertificate), DEROf(c.ownAuthority)}));

    // The site certificate's issuer, registrar1, has no row here, so the two entries must stay.
    FindIssuerCertificate(connection, c.siteCertificate.certificate.get(), stack);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->Count(), 2);

    // The issuer found now comes from a built-in registrar, so the stack goes away together with
    // both earlier entries.
    FindIssuerCertificate(connection, c.signerUnderBuiltIn.certificate.get(), stack);
    EXPECT_FALSE(stack);
}

TEST_F(SupportingCertificatesTest, ADamagedStoredCertificateFails) {
    const Issuers& c = IssuerCertificates();
    char subject[2049] = {};
    X509_NAME_oneline(X509_get_subject_name(c.ownAuthority.certificate.get()), subject,
                      sizeof subject);
    // The row has the right subject text but bytes that are no certificate. The lookup therefore
    // finds it and fails while reading the DER, before any names are compared; the damaged row is
    // not skipped.
    Sql(std::string("INSERT INTO CERTIFICATES (Subject, Certificate) VALUES ($s$") + subject +
        "$s$, decode('3003020100', 'hex'))");
    EXPECT_THROW((void)GetSupportingCertificates(*database_, c.signerUnderOwn.certificate.get()),
                 CreateX509Failed);
}

}  // namespace
