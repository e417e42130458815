/*
 * Checks the role readers against certificates that differ only in their subject. Each table row
 * becomes a root certificate on which the three value readers and the two yes-or-no checks run, so
 * a row shows both the extracted values and the answers that depend on them. Null input is checked
 * apart from the table. The signing key is made on first use, which has to come after the suite
 * has set up crypto.
 */
#include "crypto/publisher/role_attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/startup/crypto_startup.h"
#include "testing/test_pki.h"

namespace {

using testing_support::MakePKIRoot;
using testing_support::NameEntries;
using testing_support::NameStringType;

class RoleAttributesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // Certificates of these tests differ only in their subjects; one key serves them all.
    static EVP_PKEY* SharedKey() {
        // A function-local static is made at the first call, which comes after SetUpTestSuite; at
        // namespace scope the key would be generated before InitializeCrypto had run.
        static const testing_support::TestKey key = testing_support::GenerateRSAKey();
        return key.get();
    }
};

TEST_F(RoleAttributesTest, FirstMatchingNameEntryGivesEachRole) {
    struct Case {
        const char* name;
        NameEntries subject;
        std::string type;
        std::string gatherURL;
        std::string siteName;
        bool administrator;
        bool serverSigning;
    };
    // Whether a row is an administrator follows from its type: "Type:" gives an empty type and
    // true, while "Type:administrator" gives "administrator" and false. In the Operator row a
    // later entry says Administrator and must not win, since only the first match counts. The site
    // row does the same for GatherURL and stores the winning entry as a UTF8 string.
    const Case cases[] = {
        {"no role entries", {{"CN", "Plain"}}, "", "", "", true, false},
        {"operator before administrator",
         {{"name", "Type:Operator"}, {"name", "Type:Administrator"}},
         "Operator",
         "",
         "",
         false,
         false},
        {"administrator", {{"name", "Type:Administrator"}}, "Administrator", "", "", true, false},
        {"empty type", {{"name", "Type:"}}, "", "", "", true, false},
        {"type in other letter case",
         {{"name", "Type:administrator"}},
         "administrator",
         "",
         "",
         false,
         false},
        {"prefix in other letter case", {{"name", "type:Operator"}}, "", "", "", true, false},
        {"prefix not at the start", {{"name", " Type:Operator"}}, "", "", "", true, false},
        {"role under another attribute type", {{"OU", "Type:Operator"}}, "", "", "", true, false},
        {"site roles",
         {{"name", "Sitename:Patches for Linux"},
          {"name", "GatherURL:http://sites.test/cgi/gather?site=1", NameStringType::UTF8},
          {"name", "GatherURL:http://other.test/"}},
         "",
         "http://sites.test/cgi/gather?site=1",
         "Patches for Linux",
         true,
         false},
        {"server signing with a suffix",
         {{"CN", "ServerSigningCertificate-2"}},
         "",
         "",
         "",
         true,
         true},
        {"server signing in lower case",
         {{"CN", "serversigningcertificate"}},
         "",
         "",
         "",
         true,
         false},
        {"server signing not at the start",
         {{"CN", "A ServerSigningCertificate"}},
         "",
         "",
         "",
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value readers return views into this certificate, so it has to stay alive until the
        // last comparison of the pass.
        const testing_support::TestCertificate certificate =
            MakePKIRoot({.subject = c.subject}, SharedKey());
        X509* x509 = certificate.certificate.get();
        EXPECT_EQ(GetCertificateTypeAttribute(x509), c.type);
        EXPECT_EQ(GetCertificateGatherURLAttribute(x509), c.gatherURL);
        EXPECT_EQ(GetCertificateSitenameAttribute(x509), c.siteName);
        EXPECT_EQ(IsAdministratorCertificate(x509), c.administrator);
        EXPECT_EQ(IsServerSigningCertificate(x509), c.serverSigning);
    }
}

TEST_F(RoleAttributesTest, NullCertificateHasNoRoles) {
    EXPECT_EQ(GetCertificateTypeAttribute(nullptr), "");
    EXPECT_EQ(GetCertificateGatherURLAttribute(nullptr), "");
    // The null here is a name, not a certificate as in the other calls.
    EXPECT_EQ(GetSubjectNameAttribute(nullptr, "Sitename:"), "");
    EXPECT_FALSE(IsServerSigningCertificate(nullptr));
}

}  // namespace
