/*
 * Checks that each built-in certificate function reads its own position in the right PEM file,
 * what comes back for absent or damaged files, and how an issuer name is classified. Every test
 * gets a fresh scratch folder, and the folder setting points at its Reference subfolder until the
 * test ends. The tests write the deployment files they need themselves, so a test sees an absent
 * deployment until it has written one.
 */
#include "crypto/publisher/built_in_certificates.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/reference/reference_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using testing_support::IssuePKICertificate;
using testing_support::TestCertificate;

class BuiltInCertificatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override { SetBuiltInCertificateFolder(FileLocation(reference_.string())); }
    // Without this reset the setting would outlive the scratch folder it names and leak into later
    // tests.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    const testing_support::TestContentAuthority& authority_ =
        testing_support::SharedContentAuthority();
    testing_support::ScratchDirectory program_;
    // Must stay below program_: members are initialised in declaration order, and this one calls
    // program_.Path().
    std::filesystem::path reference_ = program_.Path() / "Reference";
};

TEST_F(BuiltInCertificatesTest, EachRequestReadsItsPositionInTheDeploymentFiles) {
    testing_support::WriteBuiltInCertificates(program_.Path(), authority_);
    struct Case {
        const char* name;
        AutoX509 (*read)();
        X509* expected;
    };
    const Case cases[] = {
        {"root 1", &BuiltInRootCertificate1, authority_.root1.certificate.get()},
        {"root 2", &BuiltInRootCertificate2, authority_.root2.certificate.get()},
        {"registrar 1", &BuiltInIssuerCertificate1, authority_.registrar1.certificate.get()},
        {"registrar 2", &BuiltInIssuerCertificate2, authority_.registrar2.certificate.get()},
        {"registrar 3", &BuiltInIssuerCertificate3, authority_.registrar3.certificate.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoX509 first = c.read();
        const AutoX509 second = c.read();
        ASSERT_TRUE(first);
        EXPECT_EQ(X509_cmp(first.get(), c.expected), 0);
        // Different pointers show that the second request made its own certificate instead of
        // sharing the first one.
        EXPECT_NE(first.get(), second.get());
    }
}

TEST_F(BuiltInCertificatesTest, MissingFilesOrPositionsTrustNothingAndDamageIsRefused) {
    // Nothing has been written yet, so both files are absent; that must give empty holders, not an
    // exception.
    EXPECT_FALSE(BuiltInRootCertificate1());
    EXPECT_FALSE(BuiltInIssuerCertificate1());
    testing_support::WriteReferenceCertificates(program_.Path(), kBuiltInRootsFileName,
                                                {authority_.root1.certificate.get()});
    // The roots file now holds one certificate: position 1 is found, while position 2 lies past
    // the end and counts as absent.
    EXPECT_TRUE(BuiltInRootCertificate1());
    EXPECT_FALSE(BuiltInRootCertificate2());
    testing_support::WriteReferenceText(program_.Path(), kBuiltInRegistrarsFileName,
                                        "-----BEGIN CERTIFICATE-----\nbroken\n");
    // The begin line starts a certificate that cannot be read, which must not pass for an absent
    // one.
    EXPECT_THROW(static_cast<void>(BuiltInIssuerCertificate1()), MalformedReferenceFile);
}

TEST_F(BuiltInCertificatesTest, IssuerNameTellsWhichRegistrarIssued) {
    testing_support::WriteBuiltInCertificates(program_.Path(), authority_);
    const testing_support::TestKey key = testing_support::GenerateRSAKey();
    // Subject and key stay the same for each issuer, so the result can only turn on who issued the
    // certificate.
    auto issuedBy = [&key](const TestCertificate& issuer) {
        return IssuePKICertificate(issuer, {.subject = {{"CN", "Site Publisher"}}}, key.get());
    };
    struct Case {
        const char* name;
        const TestCertificate* issuer;
        BuiltInIssuance expected;
    };
    // Only registrars of the built-in file count. The root is built in as well, yet a certificate
    // issued directly by it gives {false, false}, just like one from a registrar outside the file.
    const Case cases[] = {
        {"first registrar", &authority_.registrar1, {true, true}},
        {"second registrar", &authority_.registrar2, {true, false}},
        {"third registrar", &authority_.registrar3, {true, false}},
        {"deployment registrar", &authority_.enterpriseRegistrar, {false, false}},
        {"root", &authority_.root1, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestCertificate certificate = issuedBy(*c.issuer);
        EXPECT_EQ(CheckIssuedByBuiltInAuthority(certificate.certificate.get()), c.expected);
    }
    EXPECT_EQ(CheckIssuedByBuiltInAuthority(nullptr), BuiltInIssuance{});
}

}  // namespace
