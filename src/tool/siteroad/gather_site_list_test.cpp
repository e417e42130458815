/*
 * Runs GatherSiteList against a loopback content server and checks what it leaves behind. Build
 * publishes the listed sites and puts them into a holder, Gather runs the call with captured
 * output, and the tests then compare the console text, the response's members, the holder's
 * records, the folders and the progress reports. One control object serves as progress receiver
 * and interruptor, so a test chooses by a threshold whether the run is cancelled. When the gather
 * throws, its output is found in output_ instead of the return value.
 */
#include "tool/siteroad/gather_site_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "testing/content_site_fixture.h"
#include "testing/file_bytes.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "testing/stop_after_progress.h"
#include "tool/exchange/gather_failures.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/gather/gather_names.h"
#include "tool/settings/vendor_servers.h"

namespace {

namespace fs = std::filesystem;
using exchange_test_support::MemberNames;
using exchange_test_support::ReadResponseMembers;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::EntryNames;
using testing_support::LoopbackContentServer;
using testing_support::ScratchDirectory;
using testing_support::StopAfterProgress;

// One site of a holder as a test lists it: its path on the content server, its list
// flag as the site list gives it, its stored version and the version the server offers
// (0: nothing published there).
struct ListedSite {
    // The path does double duty: content_.Url(path) is the site's key in the holder, and
    // ArchiveOf(path) gives the name its archive has in the response.
    std::string path;
    std::string name;
    std::string flag;
    std::int32_t stored = 0;
    std::uint32_t offered = 0;
};

// Each test gets its own server, scratch directory and empty tool settings, so nothing gathered by
// one test is seen by another.
class GatherSiteListTest : public ::testing::Test {
protected:
    GatherSiteListTest() {
        fs::create_directories(siteRoot_);
        fs::create_directories(temporaryRoot_);
        fs::create_directories(scratch_.Join("registry"));
    }

    // A holder whose stored sites are the listed ones, the support site left unflagged.
    void Build(FRSiteMapHolder& holder, const std::vector<ListedSite>& sites) {
        // Has to come before the listed sites are added: the support site is then the holder's
        // first entry, whereas later "/a" or "/d" would sort ahead of "/support" and lose its flag
        // instead.
        holder.GetSites().begin()->second.flag = "N";
        for (const ListedSite& site : sites) {
            if (site.offered != 0) {
                content_.Publish(ContentSite{.path = site.path, .version = site.offered});
            }
            // The site is added as "N" and gets its real flag below, through the returned
            // reference, because "R" and "Q" have to be split into a flag and the forced mark.
            SiteRecord& record = holder.AddOrUpdateSite(content_.Url(site.path), site.name, "N",
                                                        site.stored, std::nullopt, 0);
            // "R" becomes "A" and "Q" becomes "G", both with forceGather set; GatherFlagOf joins
            // the two again. Other flags, such as "D", pass through unforced.
            record.flag = site.flag == "R" ? "A" : site.flag == "Q" ? "G" : site.flag;
            record.forceGather = site.flag == "R" || site.flag == "Q";
        }
        // The sites are saved before the gather, so that a later IsModified speaks of what the
        // gather changed and not of this setup.
        holder.CreateTables(scratch_.Join("history.db"), Verbosity::Quiet);
        holder.SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);
    }

    // Runs the gather and answers the console output; an exception leaves after the
    // output was kept in output_.
    std::string Gather(FRSiteMapHolder& holder, EmptySiteList emptyList,
                       StopAfterProgress& control) {
        // A progress line an earlier test left pending ends outside the capture.
        PrintConsoleMessage("");
        ::testing::internal::CaptureStdout();
        // GoogleTest allows one stdout capture at a time, so the capture has to be ended on the
        // throwing path too, or the next one would abort the test program.
        try {
            const ServerProxyInfo noProxy;
            const GatherSettings settings{.proxy = noProxy,
                                          .https = https_,
                                          .temporaryRoot = FileLocation(temporaryRoot_.string())};
            // The folder choice is made from the holder's sites as they are at this call, so sites
            // that a test adds after Build get folders as well.
            GatherSiteList(holder, count_,
                           SiteFolders(FileLocation(siteRoot_.string()), holder.GetSites()),
                           settings, FileLocation(response_.string()), emptyList, control, control);
        } catch (...) {
            output_ = ::testing::internal::GetCapturedStdout();
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }

    // The name is derived from the URL alone, which lets a test predict the response's members,
    // and also lets two URLs end up with the same name.
    std::string ArchiveOf(std::string_view path) const {
        return MirrorArchiveName(content_.Url(path));
    }

    // The order of the members matters: content_ is built on server_, and registry_ and the paths
    // on scratch_. The folders themselves are made in the constructor's body, after all members
    // exist.
    LoopbackContentServer server_;
    ContentSiteFixture content_{server_};
    ScratchDirectory scratch_;
    // No tool settings: the support site's address is the built-in one.
    testing_support::ScopedEnvironment registry_{"FERRIO_REGISTRY_DIR",
                                                 scratch_.Join("registry").c_str()};
    FRUrlMapManager urls_;
    const fs::path siteRoot_ = scratch_.Path() / "sites";
    const fs::path temporaryRoot_ = scratch_.Path() / "tmp";
    const fs::path response_ = scratch_.Path() / "FerrioResponse";
    const HTTPSConfig https_{.mode = HTTPSMode::Never, .caFile = {}};
    // Starts at a value that is no count, so a 0 seen after the first run was written by the
    // gather.
    std::int32_t count_ = -1;
    std::string output_;
};

// Neither "D" nor "N" asks for a gather, although the server offers version 5 of both sites. The
// second case shows that allowing empty lists only lets the run go on: it still prints the first
// message, gathers nothing and writes no response.
TEST_F(GatherSiteListTest, NothingToGatherStopsUnlessEmptyListsAreAllowed) {
    const struct {
        EmptySiteList emptyList;
        std::string output;
    } cases[] = {
        {EmptySiteList::Stop, "No sites to gather.\n"},
        {EmptySiteList::Gather, "No sites to gather.\nGathering sites...\nNo sites gathered.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        FRSiteMapHolder holder(content_.Url("/support"), urls_);
        Build(holder, {{"/d", "d", "D", 4, 5}, {"/n", "n", "N", 0, 5}});
        // Progress ends at 1.0, so a threshold of 2.0 is not reached and the run is not
        // interrupted.
        StopAfterProgress never(2.0);
        EXPECT_EQ(Gather(holder, c.emptyList, never), c.output);
        EXPECT_EQ(count_, 0);
        EXPECT_FALSE(fs::exists(response_));
        EXPECT_EQ(never.reports.back(), 1.0);
        // The flags are judged before any fetch: not even a version query goes out for the two
        // published sites.
        EXPECT_TRUE(server_.Requests().empty());
        EXPECT_FALSE(holder.IsModified());
        EXPECT_TRUE(EntryNames(temporaryRoot_).empty());
    }
}

// A site counts when it gave an archive, not when it was merely visited. In the second case "/b"
// is held at 5 and offered at 5, yet its "Q" forces it in and the count is 2; in the third "/a" is
// held at 3 and offered at 3 without force, so only "/b" counts.
TEST_F(GatherSiteListTest, SitesThatGaveANewVersionAreCountedPackedAndStoredInTheHolder) {
    const struct {
        const char* what;
        std::vector<ListedSite> sites;
        std::string countLine;
        std::vector<std::string> gathered;  // paths, in the response's order
    } cases[] = {
        {"one new site", {{"/a", "a", "G", 0, 3}}, "Gathered 1 site.\n", {"/a"}},
        {"a new site and a forced one at its held version",
         {{"/a", "a", "A", 0, 3}, {"/b", "b", "Q", 5, 5}},
         "Gathered 2 sites.\n",
         {"/a", "/b"}},
        {"one of two without updates",
         {{"/a", "a", "G", 3, 3}, {"/b", "b", "R", 0, 4}},
         "Gathered 1 site.\n",
         {"/b"}},
        {"nothing new keeps the earlier response",
         {{"/a", "a", "G", 3, 3}},
         "No sites gathered.\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with a response of known content, which shows both outcomes: it is
        // replaced when a site was gathered and keeps its "earlier" when none was.
        std::ofstream(response_, std::ios::binary) << "earlier";
        FRSiteMapHolder holder(content_.Url("/support"), urls_);
        Build(holder, c.sites);
        StopAfterProgress never(2.0);
        const std::string output = Gather(holder, EmptySiteList::Stop, never);
        EXPECT_TRUE(output.starts_with("Gathering sites...\n")) << output;
        EXPECT_NE(output.find(c.countLine), std::string::npos) << output;
        EXPECT_EQ(count_, static_cast<std::int32_t>(c.gathered.size()));

        std::vector<std::string> archives;
        for (const std::string& path : c.gathered) archives.push_back(ArchiveOf(path));
        // Both lists are sorted before they are compared, because the archive names carry
        // checksums, whose order does not follow that of the paths.
        std::sort(archives.begin(), archives.end());
        if (c.gathered.empty()) {
            EXPECT_EQ(testing_support::ReadBytes(response_.string()), "earlier");
        } else {
            std::vector<std::string> members = MemberNames(ReadResponseMembers(response_));
            std::sort(members.begin(), members.end());
            EXPECT_EQ(members, archives);
        }
        for (const ListedSite& listed : c.sites) {
            SCOPED_TRACE(listed.path);
            // Being new decides all the expectations below. In the third case "/b" goes from
            // version 0 to 4 with a date, a mark and a folder, while "/a" stays at 3 and has none
            // of them.
            const bool isNew =
                std::find(c.gathered.begin(), c.gathered.end(), listed.path) != c.gathered.end();
            const SiteRecord& site = holder.GetSites().at(content_.Url(listed.path));
            EXPECT_EQ(site.gathered, isNew);
            EXPECT_EQ(site.version,
                      isNew ? static_cast<std::int32_t>(listed.offered) : listed.stored);
            EXPECT_EQ(site.gatherDate.has_value(), isNew);
            // The folder bears the plain site name because the names within each case differ;
            // sites sharing a name would get names with a checksum.
            EXPECT_EQ(fs::exists(siteRoot_ / listed.name), isNew)
                << "each gathered site has its own folder below the root";
        }
        EXPECT_EQ(holder.IsModified(), !c.gathered.empty());
        EXPECT_EQ(never.reports.back(), 1.0);
        EXPECT_TRUE(EntryNames(temporaryRoot_).empty()) << "the archive folder is gone";
        // "/a" takes part in every round, so its folder from the second round would break the
        // third, which expects none for a site without updates.
        fs::remove_all(siteRoot_);
        fs::create_directories(siteRoot_);
    }
}

// Four sites are flagged and three of them fail, for two reasons: "/missing" has nothing
// published, and the support and WebUI Common sites depend on the unset address setting. "/good"
// must still reach the response and the holder.
TEST_F(GatherSiteListTest, FailedSitesAreReportedAfterTheOthersArePacked) {
    // The built-in address is needed here: for a support site on the content server no setting
    // would be missed, and the check would let it through.
    FRSiteMapHolder holder(std::string(FRSiteMapHolder::kDefaultSupportSiteURL), urls_);
    Build(holder, {{"/good", "good", "G", 0, 3}, {"/missing", "missing", "G", 0, 0}});
    const std::string support(FRSiteMapHolder::kDefaultSupportSiteURL);
    const std::string common = holder.GetWebUICommonSiteURL();
    // Done after Build, which sets the support site's flag to "N" and relies on that site being
    // the only one in the holder.
    holder.GetSites().at(support).flag = "G";
    holder.AddOrUpdateSite(common, "WebUI Common", "G", 0, std::nullopt, 0);
    StopAfterProgress never(2.0);
    try {
        static_cast<void>(Gather(holder, EmptySiteList::Stop, never));
        FAIL() << "no failure reported";
    } catch (const GatherRequestCompletedWithFailures& failure) {
        const std::string message(failure.GetMessageText());
        EXPECT_NE(message.find(content_.Url("/missing") + " - Reason: "), std::string::npos)
            << message;
        // The unset setting is what the operator has to mend, not a name that does not
        // resolve; its sentence keeps its one period.
        const std::string unset(
            MissingVendorServerSetting(kSupportSiteAddressSetting).GetMessageText());
        ASSERT_TRUE(unset.ends_with("machine.reg.")) << unset;
        for (const std::string& url : {support, common}) {
            EXPECT_NE(message.find(url + " - Reason: " + unset + "\r\n"), std::string::npos)
                << message;
        }
    }
    // The support site is announced like the others, since the check that refuses it runs within
    // the per-site loop.
    EXPECT_NE(output_.find("Gathering site [CVN Support]\n"), std::string::npos) << output_;
    EXPECT_NE(output_.find("Gathered 1 site.\n"), std::string::npos) << output_;
    EXPECT_EQ(MemberNames(ReadResponseMembers(response_)),
              std::vector<std::string>{ArchiveOf("/good")});
    EXPECT_EQ(holder.GetSites().at(content_.Url("/good")).version, 3);
    EXPECT_FALSE(holder.GetSites().at(content_.Url("/missing")).gathered);
}

// Two sites whose URLs name one mirror archive: the first keeps the name, the second is
// reported and left unrecorded, and the next run, in which the first has nothing new,
// gathers it.
TEST_F(GatherSiteListTest, ASiteWhoseArchiveNameIsTakenIsReportedAndLeftUnrecorded) {
    // "85no59h9lu" and "f8ajx356so" after one prefix share a checksum.
    const std::string first = content_.Url("/gather/85no59h9lu");
    const std::string second = content_.Url("/gather/f8ajx356so");
    // The test rests on this collision. Should the naming change, it stops here rather than
    // failing later for a reason hard to trace.
    ASSERT_EQ(ArchiveOf("/gather/85no59h9lu"), ArchiveOf("/gather/f8ajx356so"));
    FRSiteMapHolder holder(content_.Url("/support"), urls_);
    // With one name for both sites neither has a name of its own, so their folders get derived
    // names; if the checksums in those are equal too, a trailing "_2" keeps them apart. The first
    // URL sorts before the second, '8' before 'f', and so takes the archive name.
    Build(holder,
          {{"/gather/85no59h9lu", ".", "A", 0, 10}, {"/gather/f8ajx356so", ".", "A", 0, 11}});
    StopAfterProgress never(2.0);
    try {
        static_cast<void>(Gather(holder, EmptySiteList::Stop, never));
        FAIL() << "no failure reported";
    } catch (const GatherRequestCompletedWithFailures& failure) {
        EXPECT_NE(std::string(failure.GetMessageText())
                      .find(second +
                            " - Reason: The site was not gathered into this response: "
                            "its mirror archive would be named " +
                            ArchiveOf("/gather/85no59h9lu") + ", as is the archive of the site " +
                            first + " gathered before it"),
                  std::string::npos)
            << failure.GetMessageText();
    }
    EXPECT_NE(output_.find("Gathered 1 site.\n"), std::string::npos) << output_;
    auto members = ReadResponseMembers(response_);
    ASSERT_EQ(members.size(), 1u);
    // The archive name cannot tell the two sites apart, so the manifest's last line has to show
    // whose content was packed.
    EXPECT_TRUE(
        exchange_test_support::ManifestOf(members[0].content).ends_with("\n" + first + "\n"));
    EXPECT_EQ(holder.GetSites().at(first).version, 10);
    // The version must stay 0: had 11 been recorded, the next run would find nothing new and the
    // site would never reach a response.
    EXPECT_EQ(holder.GetSites().at(second).version, 0);
    EXPECT_FALSE(holder.GetSites().at(second).gathered);

    // The next run: the first site has nothing new.
    for (auto& [url, site] : holder.GetSites()) site.gathered = false;
    // The first site is now held at 10 and offered at 10, so it makes no archive and the shared
    // name is free. The second goes from 0 to 11, nothing fails, and Gather returns the output
    // normally.
    const std::string output = Gather(holder, EmptySiteList::Stop, never);
    EXPECT_NE(output.find(" No updates since version 10.\n"), std::string::npos) << output;
    EXPECT_NE(output.find(" Version: 11.\n"), std::string::npos) << output;
    members = ReadResponseMembers(response_);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_TRUE(
        exchange_test_support::ManifestOf(members[0].content).ends_with("\n" + second + "\n"));
    EXPECT_EQ(holder.GetSites().at(second).version, 11);
    EXPECT_TRUE(holder.GetSites().at(second).gathered);
}

// The cancel comes between two sites. What the first one gave has to survive it in the holder,
// while the second must look as if it had not been visited.
TEST_F(GatherSiteListTest, ACancelKeepsTheVersionsGatheredBeforeIt) {
    FRSiteMapHolder holder(content_.Url("/support"), urls_);
    Build(holder, {{"/first", "first", "G", 0, 3}, {"/second", "second", "G", 0, 4}});
    // The support site is visited too: it sorts after both sites.
    StopAfterProgress stop(0.3);
    // One of three sites done is a progress of about 0.33, which is past the threshold of 0.3.
    EXPECT_THROW(static_cast<void>(Gather(holder, EmptySiteList::Stop, stop)), StopRequest);
    EXPECT_EQ(holder.GetSites().at(content_.Url("/first")).version, 3);
    EXPECT_TRUE(holder.GetSites().at(content_.Url("/first")).gathered);
    EXPECT_EQ(holder.GetSites().at(content_.Url("/second")).version, 0);
    EXPECT_TRUE(holder.IsModified());
    // The exception leaves before the response writer is reached, so the first site's archive goes
    // with the temporary folder.
    EXPECT_FALSE(fs::exists(response_));
    // This last report comes from the completion guard, as the loop itself ended early.
    EXPECT_EQ(stop.reports.back(), 1.0);
    EXPECT_TRUE(EntryNames(temporaryRoot_).empty());
}

}  // namespace
