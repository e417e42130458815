/*
 * Signs a subscription document with SignActionSiteDocument and lets the openssl program judge the
 * result, so the check does not depend on the code that made the signature. The fixture supplies a
 * database and test certificates; a test stores the signing certificates there first, because the
 * signer chain is read from it. One test covers good signatures under the right and the wrong
 * authority, the other a key that does not fit.
 */
#include "propagation/subscription/action_site_signing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "data/xml/validating_xml_parser.h"
#include "propagation/serversigning/server_signing_test_support.h"
#include "propagation/subscription/subscription_action_document.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using namespace server_signing_test_support;

// What "openssl smime -verify" says of the message when it must build the signer's chain
// up to the authority.
testing_support::ProgramResult VerifyUnder(const std::string& message, X509* authority) {
    // Exit status 0 means that the signature holds and the chain leads to the given authority. The
    // purpose "any" keeps the permitted uses of the test certificates from deciding the outcome.
    const testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("message.eml"), message);
    testing_support::WriteBytes(scratch.Join("ca.pem"), testing_support::CertificatePEM(authority));
    return testing_support::RunProgram({"openssl", "smime", "-verify", "-in",
                                        scratch.Join("message.eml"), "-CAfile",
                                        scratch.Join("ca.pem"), "-purpose", "any"});
}

class ActionSiteSigningTest : public ServerSigningTest {
protected:
    ActionSiteSigningTest() { InitializeCrypto(CryptoMode::Normal); }

    NamedText Document() {
        const SubscriptionActionFields fields{ActionID{0x7F345678U}, "Subscribe to Site http://a/",
                                              "true", "subscribe \"A.emdm\"\n", "http://server/"};
        return WriteSubscriptionActionDocument(
            MakeSubscriptionActionObject(fields, DateTime(1'700'000'000'000'000, ZoneOffset{})),
            1'700'000'000'000'000);
    }

    // A member, so that it exists before a test calls Document() and lasts until the test is over.
    XMLPlatformSession session_;
};

TEST_F(ActionSiteSigningTest, OpenSSLVerifiesTheDocumentUpToTheSiteAuthority) {
    const SigningCertificates& c = Certificates();
    const struct {
        const char* name;
        std::vector<const TestCertificate*> stored;
    } rows[] = {
        {"signing certificate alone", {&c.signer}},
        {"with its companion", {&c.signer, &c.companion}},
    };
    const NamedText document = Document();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one database, so what the row before stored is deleted before this row's
        // certificates go in.
        Sql("DELETE FROM ADMINFIELDS WHERE FieldName = 'ServerSigningCertificate_0'");
        StoreSigningCertificates(row.stored);
        const NamedText signedText = SignActionSiteDocument(
            document, *database_, c.signer.certificate.get(), c.signer.key.get());
        EXPECT_EQ(signedText.Encoding().Name(), document.Encoding().Name());
        const std::string message(signedText.view());
        EXPECT_NE(message.find("protocol=\"application/x-pkcs7-signature\""), std::string::npos);
        const testing_support::ProgramResult verified =
            VerifyUnder(message, c.siteAuthority.certificate.get());
        EXPECT_EQ(verified.exitStatus, 0) << verified.output;
        EXPECT_NE(verified.output.find("X-Action-Suppress-Reporting: 1\r\n"), std::string::npos);
        // The script was given with a bare "\n" at its end, but the verified text is expected to
        // carry it between CRLF line ends.
        EXPECT_NE(verified.output.find("\r\nsubscribe \"A.emdm\"\r\n"), std::string::npos);
        // The same message must fail under an unrelated authority; otherwise the success above
        // would not show that the chain was checked.
        EXPECT_NE(VerifyUnder(message, c.otherAuthority.certificate.get()).exitStatus, 0);
    }
}

TEST_F(ActionSiteSigningTest, AKeyOfAnotherCertificateSignsNothing) {
    const SigningCertificates& c = Certificates();
    StoreSigningCertificates({&c.signer});
    // The certificate is the stored one and just the key is foreign, so the mismatch between the
    // two is what has to raise the exception.
    EXPECT_THROW(static_cast<void>(SignActionSiteDocument(
                     Document(), *database_, c.signer.certificate.get(), c.stray1.key.get())),
                 CertificateDoesNotMatchPrivateKey);
}

}  // namespace
