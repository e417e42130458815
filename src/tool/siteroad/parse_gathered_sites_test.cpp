/*
 * Checks the parse step on site folders written by hand, with no gather before it. AddSite writes
 * a folder with one Mendule and sets the gathered mark itself, and Parse runs the step under
 * captured output. The tests then look at which records were filled and how far a cancel lets the
 * step go.
 */
#include "tool/siteroad/parse_gathered_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/charset/process_encodings.h"
#include "history/toollog/tool_logger.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"
#include "testing/stop_after_progress.h"

namespace {

using testing_support::DigestMessage;
using testing_support::RelatedMenduleMessage;

using testing_support::StopAfterProgress;

class ParseGatheredSitesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetProcessEncodings("UTF-8");
        InitializeCrypto(CryptoMode::Normal);
    }

    // A site of the holder with one Mendule of the given ID in its folder below
    // the root.
    SiteRecord& AddSite(std::string url, std::string name, std::string id, bool gathered) {
        // The file is written for sites that are not gathered too, so an empty Mendule list later
        // proves that the mark was obeyed and not that the file was lacking.
        testing_support::WriteSiteFile(
            root_.Join(name), "site.mnd",
            DigestMessage({{"X-Relevant-When", "true"}},
                          {RelatedMenduleMessage(
                              {id, "Mendule " + id, {}},
                              {{"application/x-Mendule-Windows-Shell", {"run it"}, "Action1"}})}));
        SiteRecord& site =
            holder_.AddOrUpdateSite(url, name, "G", gathered ? 4 : 0, std::nullopt, 0);
        site.gathered = gathered;
        // The tests hold this reference while they add another site, so it has to survive later
        // insertions.
        return site;
    }

    std::string Parse(Verbosity verbose, StopAfterProgress& control) {
        // A progress line an earlier test left pending ends outside the capture.
        PrintConsoleMessage("");
        ::testing::internal::CaptureStdout();
        try {
            ParseGatheredSites(holder_, urls_,
                               SiteFolders(FileLocation(root_.Path().string()), holder_.GetSites()),
                               control, control, UrlReplacement::Keep, verbose, Verbosity::Quiet);
        } catch (...) {
            static_cast<void>(::testing::internal::GetCapturedStdout());
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }

    testing_support::ScratchDirectory root_;
    FRUrlMapManager urls_;
    // Declared after urls_, which its constructor takes.
    FRSiteMapHolder holder_{"http://support.test/", urls_};
};

TEST_F(ParseGatheredSitesTest, OnlyTheGatheredSitesAreReadFromTheirFolders) {
    const SiteRecord& gathered = AddSite("http://a.test/", "a", "11", true);
    const SiteRecord& kept = AddSite("http://b.test/", "b", "12", false);
    const struct {
        Verbosity verbose;
        std::string output;
    } cases[] = {
        {Verbosity::Quiet, "Parsing sites...\nSites Parse completed.\n"},
        {Verbosity::Verbose, "Parsing sites...\nParsing site [a]\nSites Parse completed.\n"},
    };
    // Both rounds parse the same holder. The second finds Mendule 11 already loaded, and a step
    // that appended would end with two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        StopAfterProgress never(2.0);
        EXPECT_EQ(Parse(c.verbose, never), c.output);
        ASSERT_EQ(gathered.mendules.size(), 1u) << "read anew, not added to";
        EXPECT_EQ(gathered.mendules.front().MenduleId, 11u);
        EXPECT_TRUE(gathered.contentsChanged);
        EXPECT_TRUE(kept.mendules.empty());
        EXPECT_FALSE(kept.contentsChanged);
        // The support site sorts last.
        EXPECT_EQ(never.reports, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    }
}

TEST_F(ParseGatheredSitesTest, ACancelLeavesAfterTheCurrentSite) {
    const SiteRecord& first = AddSite("http://a.test/", "a", "11", true);
    const SiteRecord& second = AddSite("http://b.test/", "b", "12", true);
    // The holder has three sites with the support site, so the first report is 1/3, past 0.3. The
    // interrupt check follows that report, and the second site is not reached.
    StopAfterProgress stop(0.3);
    EXPECT_THROW(static_cast<void>(Parse(Verbosity::Quiet, stop)), StopRequest);
    EXPECT_EQ(first.mendules.size(), 1u);
    EXPECT_TRUE(second.mendules.empty());
}

}  // namespace
