/*
 * Scans a real folder of freshly signed mastheads and checks the resulting site records together
 * with the exact console text. Each test writes or removes files, then calls Scan, which reuses
 * one holder and one masthead cache, so a second scan works on what the first left behind. The
 * crypto setup and the certificate folder must be in place before a scan can verify anything.
 */
#include "history/othersites/other_sites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crypto/publisher/built_in_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/captured_stream.h"
#include "testing/file_bytes.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using testing_support::DeploymentMastheadSigner;
using testing_support::MakeDeploymentMastheadSigner;
using testing_support::MakeMasthead;

constexpr std::string_view kAlphaURL = "http://alpha.test/cgi-bin/cvgather/alpha";
constexpr std::string_view kBetaURL = "http://beta.test/cgi-bin/cvgather/beta";

// Built on first use and then shared by the tests. A namespace-scope constant would be built
// before SetUpTestSuite has initialized the crypto library.
const std::vector<DeploymentMastheadSigner>& Signers() {
    static const std::vector<DeploymentMastheadSigner> signers = [] {
        std::vector<DeploymentMastheadSigner> made;
        made.push_back(
            MakeDeploymentMastheadSigner("Alpha", std::string(kAlphaURL), "Test Deployment"));
        made.push_back(
            MakeDeploymentMastheadSigner("Beta", std::string(kBetaURL), "Test Deployment"));
        return made;
    }();
    return signers;
}

class OtherSitesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    // The certificate folder is a process-wide setting: it is pointed at test certificates here
    // and reset in TearDown, so that later tests do not inherit a path into this scratch folder.
    void SetUp() override {
        const auto reference = testing_support::WriteBuiltInCertificates(
            scratch_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
        std::filesystem::create_directory(folder_);
    }
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    void Write(const std::string& name, const testing_support::MastheadRequest& request) {
        testing_support::WriteBytes((folder_ / name).string(), MakeMasthead(request));
    }
    std::int32_t Scan(OtherSitesAnnounce announce = OtherSitesAnnounce::Off) {
        return ScanOtherSites(holder_, FileLocation(folder_.string()), announce, mastheads_, log_);
    }
    // Uses at, which throws for an unknown address; operator[] would insert an empty site and hide
    // the failure.
    const SiteRecord& Site(std::string_view url) { return holder_.GetSites().at(std::string(url)); }

    testing_support::ScratchDirectory scratch_;
    std::filesystem::path folder_ = scratch_.Path() / "OtherSites";
    testing_support::CapturedStream console_;
    // Both outputs go to the same stream, so the tests can check the order of errors and ordinary
    // lines. console_ has to be declared first.
    ToolLogger log_{console_.Get(), console_.Get()};
    MastheadCache mastheads_;
    FRSiteMapHolder holder_{"http://content.test/cgi-bin/cvgather/cvnsupport"};
};

TEST_F(OtherSitesTest, AddsTheSitesOfVerifiedMastheadsAndSkipsTheOthers) {
    Write("alpha.emdm", Signers()[0].Request());
    testing_support::MastheadRequest broken = Signers()[1].Request();
    broken.signature = testing_support::MastheadSignature::ContentByteChanged;
    // The upper-case extension still matches the pattern: the file is opened and reported, not
    // passed over.
    Write("beta.EMDM", broken);
    // Correctly signed, but its extension does not match, so Beta must stay out of the map.
    Write("ignored.amdm", Signers()[1].Request());

    EXPECT_EQ(Scan(OtherSitesAnnounce::On), 1);
    const std::string console = console_.Text();
    const std::string folder = folder_.string();
    // Only the start and the end are compared, because the reason in between comes from the
    // exception.
    EXPECT_TRUE(console.starts_with("Scanning folder " + folder +
                                    " for other sites.\nOther site [Alpha] added.\nERROR: "
                                    "The masthead " +
                                    folder + "/beta.EMDM of an other site was not accepted: "))
        << console;
    EXPECT_TRUE(console.ends_with("\n1 other site.\n")) << console;
    const SiteRecord& alpha = Site(kAlphaURL);
    EXPECT_EQ(alpha.siteName, "Alpha");
    EXPECT_EQ(alpha.flag, "N");
    // The holder already contains its support site, so the first site added gets 2.
    EXPECT_EQ(alpha.siteId, 2u);
    EXPECT_TRUE(alpha.otherSite && alpha.listed && !alpha.webUISite && !alpha.deleted);
    EXPECT_EQ(holder_.GetSites().count(std::string(kBetaURL)), 0u);
}

TEST_F(OtherSitesTest, SitesWhoseMastheadLeftTheFolderAreMarkedDeleted) {
    Write("alpha.emdm", Signers()[0].Request());
    Write("beta.emdm", Signers()[1].Request());
    ASSERT_EQ(Scan(), 2);
    const std::string afterFirst = console_.Text();
    ASSERT_EQ(Scan(), 2);
    EXPECT_EQ(console_.Text(), afterFirst) << "a second scan of the same folder adds nothing";

    std::filesystem::remove(folder_ / "alpha.emdm");
    std::filesystem::remove(folder_ / "beta.emdm");
    EXPECT_EQ(Scan(OtherSitesAnnounce::On), 0);
    // The expected order relies on the map visiting Alpha's address before Beta's.
    EXPECT_TRUE(
        console_.Text().ends_with("Other site [Alpha] removed.\nOther site [Beta] "
                                  "removed.\n0 other sites.\n"))
        << console_.Text();
    EXPECT_TRUE(Site(kAlphaURL).deleted && Site(kBetaURL).deleted);
    EXPECT_FALSE(Site(holder_.GetSupportSiteURL()).deleted);
}

TEST_F(OtherSitesTest, AKnownSiteKeepsItsKind) {
    // Added as a plain site under the address the masthead names, but with another name. The scan
    // must mark it listed without renaming it, making it an other site or printing a line.
    ASSERT_TRUE(holder_.AddSite(kAlphaURL, "Alpha from the history", "N", SiteKind::Plain));
    Write("alpha.emdm", Signers()[0].Request());
    EXPECT_EQ(Scan(), 1);
    EXPECT_EQ(console_.Text(), "");
    EXPECT_TRUE(Site(kAlphaURL).listed);
    EXPECT_FALSE(Site(kAlphaURL).otherSite);
    EXPECT_EQ(Site(kAlphaURL).siteName, "Alpha from the history");
}

TEST_F(OtherSitesTest, AMissingFolderHoldsNoSites) {
    std::filesystem::remove(folder_);
    EXPECT_EQ(Scan(OtherSitesAnnounce::On), 0);
    EXPECT_TRUE(console_.Text().ends_with("0 other sites.\n"));

    ASSERT_TRUE(holder_.AddSite(kBetaURL, "Beta", "N", SiteKind::Plain));
    // Set by hand because AddSite with SiteKind::Plain leaves it false, and MarkOtherSitesDeleted
    // would then skip the site.
    holder_.GetSites().at(std::string(kBetaURL)).otherSite = true;
    MarkOtherSitesDeleted(holder_);
    EXPECT_TRUE(Site(kBetaURL).deleted);
    EXPECT_FALSE(Site(holder_.GetSupportSiteURL()).deleted);
}

}  // namespace
