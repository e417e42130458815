/*
 * Runs the gather loop against a content server on the loopback interface and checks its console
 * output, records, archives, progress reports and requests. A test publishes sites with chosen
 * versions, builds a site map whose records hold stored versions, and calls the fixture's Gather,
 * which adds to the fixture's count and failure list. Those two and the archive folder carry over
 * from one Gather to the next, so tests that loop over cases reset what they compare. The last
 * test needs no server and checks how a request's two site lists are merged into one map.
 */
#include "tool/exchange/gather_sites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/directories/temporary_names.h"
#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "testing/content_site_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/stop_after_progress.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/gather/gather_names.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::EntryNames;
using testing_support::LoopbackContentServer;
using testing_support::ScratchDirectory;
using testing_support::StopAfterProgress;

// Holds the server, the scratch folder and the results of the loop for one test. The members
// depend on each other in order of declaration: content_ is built on server_ and archives_ on the
// path of scratch_, so they must stay in this order.
class GatherSitesTest : public ::testing::Test {
protected:
    GatherSitesTest() { fs::create_directories(archives_); }

    // Runs the loop over the sites and answers the console output, after ending a
    // progress line that an earlier test's gather left pending.
    std::string Gather(GatherSiteMap& sites, GatherVerbose verbose, StopAfterProgress& control) {
        PrintConsoleMessage("");
        ::testing::internal::CaptureStdout();
        try {
            const ServerProxyInfo noProxy;
            const GatherSettings settings{.proxy = noProxy, .https = https_, .verbose = verbose};
            // The control object serves as both progress receiver and interruptor, which is how a
            // reported value can lead to a stop. The empty folder choice lets the sites work in
            // the temporary folder.
            GatherSites(sites, count_, failures_, settings, control, control, {},
                        FileLocation(archives_.string()));
        } catch (...) {
            // The capture has to be ended on this path too, or standard output would stay
            // redirected for later tests. The text is kept in output_ because a rethrow returns
            // nothing.
            output_ = ::testing::internal::GetCapturedStdout();
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }

    // Builds a record whose URL points at the test server. It publishes nothing, so a site whose
    // path was not published makes the gather fail.
    GatherSiteRecord Site(std::string_view path, std::string name, char flag,
                          std::uint32_t version) const {
        GatherSiteRecord site;
        site.url = content_.Url(path);
        site.name = std::move(name);
        site.listFlag = flag;
        site.version = version;
        return site;
    }

    LoopbackContentServer server_;
    ContentSiteFixture content_{server_};
    ScratchDirectory scratch_;
    const fs::path archives_ = scratch_.Path() / "archives";
    const HTTPSConfig https_{.mode = HTTPSMode::Never, .caFile = {}};
    std::int32_t count_ = 0;
    GatherFailureList failures_;
    std::string output_;
};

TEST_F(GatherSitesTest, VersionBookkeepingAndMessagesFollowTheListFlag) {
    // Stored is the version the record holds and offered the one the server has. Stored 5 and
    // offered 5 give nothing new under flag 'A' but count as a gather under 'R', and flag 'D'
    // leaves even an offered 6 alone.
    const struct {
        const char* what;
        char flag;
        std::uint32_t stored;
        std::uint32_t offered;
        std::string lines;
        std::int32_t count;
    } cases[] = {
        {"first gather", 'A', 0, 12, "Gathering site [s]\n.\n Version: 12.\n", 1},
        {"update", 'G', 5, 7, "Gathering site [s]\n.\n Update found, new version: 7.\n", 1},
        {"forced at the held version", 'R', 5, 5,
         "Gathering site [s]\n.\n Forced to gather. Gathered version: 5.\n", 1},
        {"forced update", 'Q', 5, 6,
         "Gathering site [s]\n.\n Forced to gather. Gathered version: 6.\n", 1},
        {"nothing new", 'A', 5, 5, "Gathering site [s]\n No updates since version 5.\n", 0},
        {"not flagged for gathering", 'D', 5, 6, "", 0},
    };
    // A gather that fetches the site prints one progress dot.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive folder is emptied for each case because the number of its entries is
        // compared with the count of that case.
        fs::remove_all(archives_);
        fs::create_directories(archives_);
        count_ = 0;
        content_.Publish(ContentSite{.path = "/s", .version = c.offered});
        GatherSiteMap sites;
        const GatherSiteRecord site = Site("/s", "s", c.flag, c.stored);
        sites.emplace(site.url, site);
        // Progress ends at 1.0, so a limit of 2.0 is out of reach and the run is not stopped.
        StopAfterProgress never(2.0);
        EXPECT_EQ(Gather(sites, GatherVerbose::Off, never), c.lines);
        EXPECT_EQ(count_, c.count);
        EXPECT_TRUE(failures_.empty());
        const GatherSiteRecord& after = sites.begin()->second;
        // A count of 1 stands for a new version here, so the mark, the date and the version must
        // all have changed together, or none of them.
        EXPECT_EQ(after.modified, c.count == 1);
        EXPECT_EQ(after.gatherDate.has_value(), c.count == 1);
        EXPECT_EQ(after.version, c.count == 1 ? c.offered : c.stored);
        EXPECT_EQ(EntryNames(archives_).size(), static_cast<std::size_t>(c.count));
        // The site without a gather flag reports progress as well, so the single report of 1.0
        // holds for all cases.
        EXPECT_EQ(never.reports, std::vector<double>{1.0});
    }
}

TEST_F(GatherSitesTest, AFailedSiteIsRecordedAndTheNextOneStillGathered) {
    // The path "/a-missing" is left unpublished and sorts before "/good", so the failure comes
    // first and the good site shows that the loop went on.
    content_.Publish(ContentSite{.path = "/good", .version = 3});
    GatherSiteMap sites;
    for (const GatherSiteRecord& site :
         {Site("/a-missing", "missing", 'A', 0), Site("/good", "good", 'A', 0)}) {
        sites.emplace(site.url, site);
    }
    const struct {
        GatherVerbose verbose;
        std::string failureLine;
    } cases[] = {
        {GatherVerbose::Off, ""},
        {GatherVerbose::On, "Gather failed for " + content_.Url("/a-missing") + " - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.verbose));
        failures_.clear();
        count_ = 0;
        // The map is shared by both cases. Without this reset the good site would hold version 3
        // in the second case, bring no update and leave the count at 0.
        for (auto& [url, site] : sites) site.version = 0;
        StopAfterProgress never(2.0);
        const std::string output = Gather(sites, c.verbose, never);
        // Stops the test when the count is wrong, since the next checks read the first entry.
        ASSERT_EQ(failures_.size(), 1u);
        EXPECT_TRUE(failures_[0].starts_with(content_.Url("/a-missing") + " - Reason: "))
            << failures_[0];
        EXPECT_TRUE(failures_[0].ends_with(".\r\n")) << failures_[0];
        EXPECT_EQ(count_, 1);
        // The failed site must leave no archive. The folder is not emptied between the cases, but
        // both write the same name.
        EXPECT_EQ(EntryNames(archives_),
                  std::vector<std::string>{MirrorArchiveName(content_.Url("/good"))});
        // The failure is recorded in both cases, while the console line about it belongs to the
        // verbose one.
        EXPECT_EQ(output.find("Gather failed for") != std::string::npos, !c.failureLine.empty())
            << output;
        if (!c.failureLine.empty()) {
            EXPECT_NE(output.find(c.failureLine), std::string::npos);
        }
        // With two sites each step is worth 0.5, and the failed site takes its step like the good
        // one.
        EXPECT_EQ(never.reports, (std::vector<double>{0.5, 1.0}));
    }
}

// Two sites whose URLs name one mirror archive: the response would hold only the later
// one's, so the later site, when it has something new, is refused before its full site is
// fetched and left as it was; it is gathered by a run in which the first one brings
// nothing new.
TEST_F(GatherSitesTest, ASiteWhoseArchiveNameIsTakenIsLeftForALaterRun) {
    // "85no59h9lu" and "f8ajx356so" after one prefix share a checksum; the first sorts first.
    const std::string first = content_.Url("/gather/85no59h9lu");
    const std::string second = content_.Url("/gather/f8ajx356so");
    // The whole test rests on this clash, so it ends here if the two names should differ.
    ASSERT_EQ(MirrorArchiveName(first), MirrorArchiveName(second));
    const std::string refusal =
        second + " - Reason: The site was not gathered into this response: its mirror archive " +
        "would be named " + MirrorArchiveName(first) + ", as is the archive of the site " + first +
        " gathered before it, and a response holds one archive of each name. Nothing of this " +
        "site is recorded, so that a run in which that site brings nothing new gathers it.\r\n";
    // The stored versions carry over from run to run. After the first run they are 10 and 0, so
    // the second finds 10 unchanged, which leaves the name free for version 11 of the second site.
    // In the third run both offer 12 and the second site stays at 11; in the fourth its offer of
    // 11 is nothing new, so there is no refusal.
    const struct {
        const char* what;
        std::uint32_t firstOffered;
        std::uint32_t secondOffered;
        std::vector<std::string> failures;
        std::string archived;  // the URL whose archive the folder holds
        std::uint32_t firstStored;
        std::uint32_t secondStored;
    } runs[] = {
        {"both new: the first keeps the name", 10, 11, {refusal}, first, 10, 0},
        {"the first has nothing new", 10, 11, {}, second, 10, 11},
        {"both new again", 12, 12, {refusal}, first, 12, 11},
        {"the second has nothing new", 13, 11, {}, first, 13, 11},
    };
    // Built once before the runs, because each run starts from the versions that the one before it
    // stored.
    GatherSiteMap sites;
    for (const GatherSiteRecord& site :
         {Site("/gather/85no59h9lu", "one", 'A', 0), Site("/gather/f8ajx356so", "two", 'A', 0)}) {
        sites.emplace(site.url, site);
    }
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        fs::remove_all(archives_);
        fs::create_directories(archives_);
        failures_.clear();
        content_.Publish(ContentSite{.path = "/gather/85no59h9lu", .version = run.firstOffered});
        content_.Publish(ContentSite{.path = "/gather/f8ajx356so", .version = run.secondOffered});
        // The server keeps the requests of all runs, so this mark tells where those of the current
        // run begin.
        const std::size_t requestsBefore = server_.Requests().size();
        StopAfterProgress never(2.0);
        static_cast<void>(Gather(sites, GatherVerbose::Off, never));
        EXPECT_EQ(failures_, run.failures);
        // Both URLs give the same archive name, so the name alone cannot tell whose archive it is.
        // The manifest read next ends with the URL of its site and settles that.
        EXPECT_EQ(EntryNames(archives_), std::vector<std::string>{MirrorArchiveName(first)});
        const std::string manifest = exchange_test_support::ManifestOf(
            testing_support::ReadBytes((archives_ / MirrorArchiveName(first)).string()));
        EXPECT_TRUE(manifest.ends_with("\n" + run.archived + "\n")) << manifest;
        EXPECT_EQ(sites.at(first).version, run.firstStored);
        EXPECT_EQ(sites.at(second).version, run.secondStored);
        if (!run.failures.empty()) {
            // The refused site's directory list was the only thing fetched of it.
            const auto requests = server_.Requests();
            std::vector<std::string> secondTargets;
            for (std::size_t i = requestsBefore; i < requests.size(); ++i) {
                if (requests[i].target.starts_with("/gather/f8ajx356so")) {
                    secondTargets.push_back(requests[i].target);
                }
            }
            // One request for the bare path shows that the refusal came before any file below it
            // was asked for.
            EXPECT_EQ(secondTargets, std::vector<std::string>{"/gather/f8ajx356so"});
        }
    }
}

TEST_F(GatherSitesTest, AHugeSiteNameIsQuotedCut) {
    const std::string name(100000, 'n');
    GatherSiteMap sites;
    // Nothing is published at this path, so the gather itself fails. The line under test is
    // printed before that.
    const GatherSiteRecord site = Site("/huge", name, 'A', 0);
    sites.emplace(site.url, site);
    StopAfterProgress never(2.0);
    const std::string output = Gather(sites, GatherVerbose::Off, never);
    EXPECT_TRUE(
        output.starts_with("Gathering site [" + std::string(256, 'n') + "... (100000 bytes)]\n"))
        << output.substr(0, 400);
    // The bound covers the whole output, so a later line that printed the name uncut would be
    // caught too.
    EXPECT_LT(output.size(), 4096u);
}

TEST_F(GatherSitesTest, ACancelStopsAfterTheCurrentSite) {
    content_.Publish(ContentSite{.path = "/first", .version = 3});
    content_.Publish(ContentSite{.path = "/second", .version = 4});
    GatherSiteMap sites;
    for (const GatherSiteRecord& site :
         {Site("/first", "first", 'A', 0), Site("/second", "second", 'A', 0)}) {
        sites.emplace(site.url, site);
    }
    // The first of two sites reports 1 / 2 = 0.5, which reaches the limit and ends the loop before
    // the second site.
    StopAfterProgress stop(0.5);
    EXPECT_THROW(static_cast<void>(Gather(sites, GatherVerbose::Off, stop)), StopRequest);
    // The count is updated through a reference, so the first site's gather is still counted after
    // the exception.
    EXPECT_EQ(count_, 1);
    EXPECT_EQ(stop.reports, std::vector<double>{0.5});
    // The missing second report is not proof enough, so the requests are searched to show that the
    // second site was not even contacted.
    for (const auto& request : server_.Requests()) {
        EXPECT_FALSE(request.target.starts_with("/second")) << request.target;
    }
}

TEST(SiteMapCopyTest, WebUISitesReplaceSitesOfAnEqualURL) {
    const SiteVersionMap sites = {{"http://a/1", 4}, {"http://b/2", 5}};
    const SiteVersionMap webUISites = {{"http://b/2", 9}, {"http://c/3", 0}};
    const GatherSiteMap map = MakeSiteMapCopy(sites, webUISites);
    std::vector<std::pair<std::string, std::uint32_t>> copied;
    for (const auto& [url, site] : map) {
        EXPECT_EQ(url, site.url);
        // Copied sites ask for a gather without forcing it, also the one with version 0.
        EXPECT_TRUE(site.HasGatherFlag());
        EXPECT_FALSE(site.IsForced());
        copied.emplace_back(site.url, site.version);
    }
    EXPECT_EQ(copied, (std::vector<std::pair<std::string, std::uint32_t>>{
                          {"http://a/1", 4}, {"http://b/2", 9}, {"http://c/3", 0}}));
}

}  // namespace
