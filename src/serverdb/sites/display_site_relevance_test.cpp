/*
 * Runs the lookup against real server tables filled with mastheads and lists signed by a test
 * certificate authority. Each case stores one masthead and at most one list, asks for the
 * relevance of site 7, and compares both the returned text and the failure logged on the debug
 * channel. The log matters because a missing list and a rejected one both return an empty text.
 */
#include "serverdb/sites/display_site_relevance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/publisher/built_in_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/file_list_writer.h"
#include "testing/log_capture.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"
#include "testing/test_pki.h"

namespace {

using testing_support::MastheadRequest;
using testing_support::MastheadSignature;
using testing_support::TestCertificate;

constexpr std::uint32_t kSiteID = 7;
constexpr std::string_view kRelevance = "version of client >= \"9.1\"";
constexpr std::string_view kLogPrefix =
    "debug: Unable to get display site level relevance for site ";

// A site the content authority registered: its publisher under the site registrar,
// and a second publisher of another site under the same registrar.
struct RegisteredSite {
    // The subject repeats the site name and gather address that Request puts into the masthead
    // headers; the signer rules compare the certificate with those fields, so the two must change
    // together.
    static TestCertificate Publisher(const char* siteName, long serial) {
        return testing_support::IssuePKICertificate(
            testing_support::SharedContentAuthority().registrar1,
            {.subject = {{"CN", siteName},
                         {"O", "Patches Inc"},
                         {"name", std::string("Sitename:") + siteName},
                         {"name",
                          "GatherURL:http://sites.test/gather?site=" + std::string(siteName)}},
             .serialNumber = serial});
    }
    // Both certificates come from one issuer, so their serial numbers must differ: issuer and
    // serial together identify a signer in a PKCS #7 message.
    TestCertificate publisher = Publisher("Patches", 0x61);
    TestCertificate otherPublisher = Publisher("Other", 0x62);

    // The request points at the publisher member instead of copying it, so it must not outlive
    // this object; Registered() returns a static one.
    MastheadRequest Request() const {
        X509* registrar = testing_support::SharedContentAuthority().registrar1.certificate.get();
        return {.headers = {{"Organization", "Patches Inc"},
                            {"X-Mendule-Site-Name", "Patches"},
                            {"X-Mendule-Site-Gather-URL", "http://sites.test/gather?site=Patches"}},
                .parts = testing_support::StandardMastheadParts(publisher.certificate.get()),
                .signer = &publisher,
                .chain = {registrar}};
    }
};

const RegisteredSite& Registered() {
    static const RegisteredSite site;
    return site;
}

const testing_support::DeploymentMastheadSigner& Deployment() {
    static const auto signer = testing_support::MakeDeploymentMastheadSigner(
        "Custom", "http://server:52311/cgi-bin/gather?site=Custom", "Test Deployment");
    return signer;
}

// A list long enough to reach the reader in several blocks.
std::string PlainList() {
    std::vector<testing_support::FileListTestEntry> entries;
    for (int index = 0; index < 60; ++index) {
        entries.push_back(
            {testing_support::MakeFileEntryFields("file" + std::to_string(index) + ".cab", "1024",
                                                  "da39a3ee5e6b4b0d3255bfef95601890afd80709"),
             ""});
    }
    return testing_support::MakePlainFileList(
        {{"Version", "3"}, {"X-Relevant-When", std::string(kRelevance)}}, entries);
}

std::string SignedList(const TestCertificate& signer, X509* registrar) {
    return testing_support::SignTestMessage(PlainList(), signer, {registrar});
}

std::string Altered(std::string signedList) {
    // Searches with the quotes included, so the position found is that of the opening quote and
    // the next byte is the 9. The result reads "8.1" at the same length, leaving a message whose
    // form is intact but whose signed content has changed.
    const std::size_t at = signedList.find("\"9.1\"");
    if (at == std::string::npos) throw std::runtime_error("no relevance to alter");
    signedList[at + 1] = '8';
    return signedList;
}

// Lets list bytes of any value, compressed ones included, travel inside an SQL string to decode().
// Byte 0xAF gives "af"; without the unsigned cast a negative char would index before the digits.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0xf];
    }
    return hex;
}

class DisplaySiteRelevanceTest : public testing_support::ServerDatabaseTest {
protected:
    // The lookup requires the crypto library to be started, so this precedes the first test.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override {
        // Makes the test authority the built-in one, so that certificates it issued can be
        // accepted.
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    // The folder lies in program_, which goes away with the fixture, so the setting must not
    // outlast the test.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    // The site's row and, when given, a current file list of the site with that ID.
    void StoreSite(const std::string& masthead, std::optional<std::string> list,
                   std::uint32_t listSiteID) {
        // Dollar quoting lets the masthead hold quotes and line breaks unescaped. Site 8 is always
        // stored too, as the possible owner of a list that site 7 must not get.
        Sql("INSERT INTO SITENAMEMAP (SiteID, SiteURL, Sitename, UndecoratedSitename, Masthead) "
            "VALUES (" +
            std::to_string(kSiteID) +
            ", 'http://sites.test/gather', 'Site__0', 'Site', $masthead$" + masthead +
            "$masthead$), (8, 'http://sites.test/other', 'Other__0', 'Other', '')");
        if (!list) return;
        const std::string siteName = listSiteID == kSiteID ? "Site__0" : "Other__0";
        Sql("INSERT INTO EXTERNAL_OBJECT_DEFS (Sitename, ID, IsMendule, ContentType, Name) VALUES "
            "('" +
            siteName + "', 41, 0, 2, '__currentFileList')");
        // Sitename, ID 41 and IsMendule 0 must match the row above, because the query joins the
        // two tables on all three.
        Sql("INSERT INTO BLOBFIELDS (Sitename, ID, IsMendule, FieldContents) VALUES ('" + siteName +
            "', 41, 0, decode('" + Hex(*list) + "', 'hex'))");
    }

    testing_support::ScratchDirectory program_;
};

TEST_F(DisplaySiteRelevanceTest, TakesTheRelevanceOfASoundlySignedList) {
    const auto mastheadOf = [](MastheadRequest request, MastheadSignature signature) {
        request.signature = signature;
        return testing_support::MakeMasthead(request);
    };
    X509* siteRegistrar = testing_support::SharedContentAuthority().registrar1.certificate.get();
    X509* ownRegistrar =
        testing_support::SharedContentAuthority().enterpriseRegistrar.certificate.get();
    const std::string deploymentMasthead =
        mastheadOf(Deployment().Request(), MastheadSignature::Sound);
    const std::string registeredMasthead =
        mastheadOf(Registered().Request(), MastheadSignature::Sound);
    const std::string deploymentList = SignedList(Deployment().signer, ownRegistrar);
    const std::string registeredList = SignedList(Registered().publisher, siteRegistrar);
    // One stored state and its expected outcome. A listSiteID of 8 stores the list under the other
    // site.
    struct Case {
        const char* name;
        std::string masthead;
        std::optional<std::string> list;
        std::uint32_t listSiteID;
        std::string_view relevance;
        // The logged reason's class, or "" when nothing may be logged.
        std::string_view loggedClass;
    };
    // Silent empty results come from the query finding no row: no list at all, or one that belongs
    // to site 8. The others fail while being read, and the class tells which check refused them.
    // In the combined case one unsigned part is enough to lose the relevance of the signed part as
    // well.
    const std::vector<Case> cases = {
        {"deployment's own site", deploymentMasthead, deploymentList, kSiteID, kRelevance, ""},
        {"registered site", registeredMasthead, registeredList, kSiteID, kRelevance, ""},
        {"compressed list", registeredMasthead, testing_support::CompressSC001(registeredList),
         kSiteID, kRelevance, ""},
        {"combined lists, each signed", registeredMasthead,
         testing_support::CombineFileLists({registeredList, registeredList}), kSiteID, kRelevance,
         ""},
        {"combined lists, one unsigned", registeredMasthead,
         testing_support::CombineFileLists({registeredList, PlainList()}), kSiteID, "",
         "NotASignedMessage"},
        {"no current file list", registeredMasthead, std::nullopt, kSiteID, "", ""},
        {"list of another site only", registeredMasthead, registeredList, 8, "", ""},
        {"broken masthead signature",
         mastheadOf(Registered().Request(), MastheadSignature::ContentByteChanged), registeredList,
         kSiteID, "", "PKCS7SignatureVerifyFailed"},
        {"masthead not signed", mastheadOf(Registered().Request(), MastheadSignature::Absent),
         registeredList, kSiteID, "", "NotASignedMessage"},
        {"altered list", registeredMasthead, Altered(registeredList), kSiteID, "",
         "PKCS7SignatureVerifyFailed"},
        {"unsigned list", registeredMasthead, PlainList(), kSiteID, "", "NotASignedMessage"},
        {"list signed by another publisher", registeredMasthead,
         SignedList(Registered().otherPublisher, siteRegistrar), kSiteID, "",
         "CertificateNotAuthorizedToPublish"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // StoreSite inserts the same keys for every case, so the rows of the previous one must go
        // first.
        Sql("TRUNCATE SITENAMEMAP, EXTERNAL_OBJECT_DEFS, BLOBFIELDS");
        StoreSite(row.masthead, row.list, row.listSiteID);
        const auto database = Open();
        std::vector<std::string> failures;
        {
            // Opened after the database, so the capture covers the lookup and not the connection's
            // setup.
            testing_support::LogCapture log({"debug"});
            EXPECT_EQ(GetDisplaySiteRelevance(*database, kSiteID), row.relevance);
            for (std::string& line : log.Lines()) {
                // Other debug lines may appear during the call; just those with the failure prefix
                // count.
                if (line.starts_with(kLogPrefix)) failures.push_back(std::move(line));
            }
        }
        if (row.loggedClass.empty()) {
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(failures.empty()) << failures.front();
            continue;
        }
        // An assertion rather than an expectation, because the checks below read the first
        // element.
        ASSERT_EQ(failures.size(), 1u);
        const std::string expectedStart = std::string(kLogPrefix) + "7: class ";
        EXPECT_TRUE(failures.front().starts_with(expectedStart)) << failures.front();
        // Looks for the class name anywhere in the line, so the rest of the message stays free to
        // change.
        EXPECT_NE(failures.front().find(row.loggedClass), std::string::npos) << failures.front();
    }
}

}  // namespace
