/*
 * Runs both masthead loaders against a test database through a table of cases: a sound field, a
 * deleted one, a damaged one and none at all. Each case states separately what the plain and the
 * any-state load should give, either success or an exact refusal message. The fixture supplies the
 * certificates that signature checking needs and takes them away after each test.
 */
#include "serverdb/adminfields/admin_field_masthead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/masthead/masthead_signature_policy.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "serverdb/adminfields/admin_fields.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::MastheadRequest;
using testing_support::MastheadSignature;

// Built on the first call, which falls inside a test and so after InitializeCrypto, then kept, so
// that all mastheads here come from one deployment.
const testing_support::DeploymentMastheadSigner& Deployment() {
    static const auto signer = testing_support::MakeDeploymentMastheadSigner(
        "ActionSite", "http://server:52311/cgi-bin/gather", "Test Deployment");
    return signer;
}

// Works on a copy of the signer's request, so a damaged variant does not affect later mastheads.
std::string StoredMasthead(MastheadSignature signature) {
    MastheadRequest request = Deployment().Request();
    request.signature = signature;
    return testing_support::MakeMasthead(request);
}

class AdminFieldMastheadTest : public testing_support::ServerDatabaseTest {
protected:
    // Runs once for the suite, before any SetUp, while the certificate folder is set anew for each
    // test.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override {
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    // The folder setting is not part of the fixture object, so it is reset here, before the
    // scratch directory it points to is destroyed.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    void StoreMasthead(const std::string& text, int isDeleted) {
        // Dollar quoting keeps the masthead's bytes as they are.
        Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents, IsDeleted) VALUES ('Masthead', "
            "$masthead$" +
            text + "$masthead$, " + std::to_string(isDeleted) + ")");
    }

    testing_support::ScratchDirectory program_;
};

using Loader = void (*)(Masthead&, const ServerDatabase&);

TEST_F(AdminFieldMastheadTest, LoadsTheVerifiedActionSiteMasthead) {
    constexpr std::string_view kAbsent =
        "The requested AdminField (Masthead) does not exist in the database.";
    constexpr std::string_view kRefused =
        "class NoAuthorizedSignature (digest failure (class PKCS7SignatureVerifyFailed))";
    struct Case {
        const char* name;
        std::vector<std::pair<MastheadSignature, int>> rows;  // signature, IsDeleted
        // "" when the load succeeds, else the refusal's message.
        std::string_view live;
        std::string_view anyState;
    };
    // The deleted row tells the loaders apart: the plain load reports the field as absent, the
    // any-state load succeeds. Damaged content is refused by both with the same message.
    const std::vector<Case> cases = {
        {"live and sound", {{MastheadSignature::Sound, 0}}, "", ""},
        {"deleted", {{MastheadSignature::Sound, 1}}, kAbsent, ""},
        {"damaged", {{MastheadSignature::ContentByteChanged, 0}}, kRefused, kRefused},
        {"absent", {}, kAbsent, kAbsent},
    };
    const std::pair<const char*, Loader> loaders[] = {
        {"live", &LoadMastheadFromAdminFields},
        {"any state", &LoadMastheadFromAdminFieldsAnyState},
    };
    for (const Case& row : cases) {
        // Rows of the previous case would otherwise still be there, and the "absent" case would
        // find a masthead.
        Sql("TRUNCATE ADMINFIELDS");
        for (const auto& [signature, isDeleted] : row.rows) {
            StoreMasthead(StoredMasthead(signature), isDeleted);
        }
        const auto database = Open();
        for (const auto& [loaderName, load] : loaders) {
            SCOPED_TRACE(std::string(row.name) + ", " + loaderName);
            // The loader's address selects which of the case's two expectations applies.
            const std::string_view expected = load == loaders[0].second ? row.live : row.anyState;
            // A masthead read before: the load starts from an empty record.
            Masthead masthead;
            masthead.ReadSigned(StoredMasthead(MastheadSignature::Sound), kActionSiteMastheadFlags);
            try {
                load(masthead, *database);
                // An unexpected success fails here because the expected message is not empty; an
                // unexpected refusal fails in the handler, where its message is compared with "".
                EXPECT_EQ(expected, "");
                EXPECT_EQ(masthead.fields.siteName.View(), "ActionSite");
                EXPECT_EQ(masthead.operators.Size(), 1u);
            } catch (const DebuggableException& refusal) {
                EXPECT_EQ(refusal.GetMessageText(), expected);
                // The sound masthead read beforehand had been accepted, so an empty list shows
                // that the loader reset the record even when the field was missing and no new text
                // was read.
                EXPECT_TRUE(masthead.signatureChecker->AuthorizedChains().empty());
            }
        }
    }
}

}  // namespace
