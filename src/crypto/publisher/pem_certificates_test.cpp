/*
 * Reads PEM text put together from two certificates of the shared test authority, through both the
 * function for all certificates and the one for the first. It covers where reading starts and
 * stops, and that text without a readable certificate throws instead of giving an empty result.
 */
#include "crypto/publisher/pem_certificates.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_pki.h"

namespace {

class PEMCertificatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    const testing_support::TestContentAuthority& authority_ =
        testing_support::SharedContentAuthority();
    const std::string rootPEM_ =
        testing_support::CertificatePEM(authority_.root1.certificate.get());
    const std::string registrarPEM_ =
        testing_support::CertificatePEM(authority_.registrar1.certificate.get());
};

TEST_F(PEMCertificatesTest, ReadsEveryCertificateInOrderUpToTheFirstOtherText) {
    // Words on both sides show that leading text is skipped and that trailing text ends the list
    // without an error.
    const std::string text = "leading words\n" + rootPEM_ + registrarPEM_ + "trailing words\n";
    const AutoX509Stack certificates =
        ReadCertificatesFromPEM(text.data(), text.data() + text.size());
    ASSERT_EQ(certificates.Count(), 2);
    EXPECT_EQ(X509_cmp(certificates.At(0).get(), authority_.root1.certificate.get()), 0);
    EXPECT_EQ(X509_cmp(certificates.At(1).get(), authority_.registrar1.certificate.get()), 0);

    const AutoX509 first = ReadCertificateFromPEM(text.data(), text.data() + text.size());
    EXPECT_EQ(X509_cmp(first.get(), authority_.root1.certificate.get()), 0);
}

TEST_F(PEMCertificatesTest, TextWithoutCertificatesIsRefused) {
    // No text at all, text without a begin line, and a certificate cut off after 100 characters,
    // which therefore lacks its end line.
    const std::string cases[] = {"", "no certificate here", rootPEM_.substr(0, 100)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(
            static_cast<void>(ReadCertificatesFromPEM(text.data(), text.data() + text.size())),
            PEMReadX509Failed);
        EXPECT_THROW(
            static_cast<void>(ReadCertificateFromPEM(text.data(), text.data() + text.size())),
            PEMReadX509Failed);
    }
}

}  // namespace
