// The built program on the site-list road with an existing list: the support site and
// the "WebUI Common" site, both flagged "G" by the first list, are served by a loopback
// content server with generated Mendule digests; the response, the history (read back
// with the sqlite3 command and by a second run) and the filter-value list are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/content_site_fixture.h"
#include "testing/loopback_content_server.h"
#include "testing/site_folder_generator.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/gather/gather_names.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentSite;
using testing_support::DigestMessage;
using testing_support::GeneratedAction;
using testing_support::MenduleMessage;
using testing_support::RelatedMenduleMessage;
using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

constexpr std::string_view kSupportPath = "/cgi-bin/cvgather/cvnsupport";
constexpr std::string_view kCommonPath = "/cgi-bin/cvgather/webui-common";
const std::string kShell = "application/x-Mendule-Windows-Shell";
const testing_support::HeaderList kRelevant{{"X-Relevant-When", "true"}};

std::string Hex(char digit, std::size_t length) { return std::string(length, digit); }

GeneratedAction Action(std::string script) { return {kShell, {std::move(script)}, "Action1"}; }

// A prefetch item that names both digests of its file: the kind of statement whose URL
// -replaceurl lets a later gather replace.
GeneratedAction PrefetchBoth(std::string_view url) {
    return {kShell,
            {"begin prefetch block",
             "add prefetch item name=a.exe sha1=" + Hex('1', 40) +
                 " size=5 url=" + std::string(url) + " sha256=" + Hex('a', 64),
             "end prefetch block"},
            "Action1"};
}

// The support site: a Mendule, a Task and a Baseline with actions, which are loaded (the
// first names both digests of its file); an analysis with an action, a Mendule without
// actions and one whose settings cannot be read, which are not; and a Mendule whose
// script no parser accepts, which is loaded and reported.
std::string SupportDigest(std::string_view fileURL) {
    return DigestMessage(
        kRelevant,
        {RelatedMenduleMessage({"101",
                                "Patch",
                                {{"X-Mendule-Category", "Security Update"},
                                 {"X-Mendule-Source", "Vendor"},
                                 {"X-Mendule-Source-ID", "KB1"},
                                 {"X-Mendule-Source-Severity", "Critical"},
                                 {"X-Mendule-CVE", "CVE-2026-0001, CVE-2026-0002"},
                                 {"X-Mendule-Product", "Office 2026"}}},
                               {PrefetchBoth(fileURL)}),
         RelatedMenduleMessage(
             {"102",
              "Task",
              {{"X-Mendule-Type", "Task"},
               {"X-Mendule-Category", "Security"},
               {"X-Mendule-Source-Severity", "Important"}}},
             {Action("prefetch b.exe sha1:" + Hex('2', 40) + " 6 http://files.test/b")}),
         RelatedMenduleMessage(
             {"103", "Baseline", {{"X-Mendule-Type", "Baseline"}}},
             {Action("prefetch c.exe sha1:" + Hex('3', 40) + " 7 http://files.test/c")}),
         RelatedMenduleMessage(
             {"104",
              "Analysis",
              {{"X-Mendule-Type", "Analysis"}, {"X-Mendule-Category", "Inventory"}}},
             {Action("prefetch d.exe sha1:" + Hex('4', 40) + " 8 http://files.test/d")}),
         MenduleMessage({"105", "No actions", {{"X-Mendule-Category", "Silent"}}}),
         RelatedMenduleMessage(
             {"106", "Broken settings", {{"ActionSettings", "<ActionSettings><Settings>"}}},
             {Action("prefetch e.exe sha1:" + Hex('5', 40) + " 9 http://files.test/e")}),
         RelatedMenduleMessage({"107", "Bad script", {{"X-Mendule-Source", "vendor"}}},
                               {Action("endif")})});
}

std::string CommonDigest() {
    return DigestMessage(kRelevant,
                         {RelatedMenduleMessage({"201", "Common", {}},
                                                {Action("prefetch f.exe sha1:" + Hex('6', 40) +
                                                        " 10 http://files.test/f")})});
}

// A digest of one related Mendule per id, each with a prefetch of its own file.
std::string NumberedMendulesDigest(const std::vector<std::string>& ids) {
    std::vector<std::string> mendules;
    for (const std::string& id : ids) {
        mendules.push_back(RelatedMenduleMessage(
            {id, "Mendule " + id, {}}, {Action("prefetch " + id + ".exe sha1:" + Hex('7', 37) + id +
                                               " 5 http://files.test/" + id)}));
    }
    return DigestMessage(kRelevant, mendules);
}

// The filter-value list of both sites after they were gathered.
const std::string kFilterValues =
    "Site: CVN Support\r\n"
    "Source-----------\r\n   Vendor\r\n   vendor\r\n"
    "Category---------\r\n   Security\r\n   Update\r\n"
    "Severity---------\r\n   Critical\r\n   Important\r\n"
    "Product----------\r\n   Office 2026\r\n"
    "SourceId---------\r\n   KB1\r\n"
    "CVE--------------\r\n   CVE-2026-0001\r\n   CVE-2026-0002\r\n"
    "\r\n"
    "Site: WebUI Common\r\n"
    "Source-----------\r\n   <<empty>>\r\n"
    "Category---------\r\n   <<empty>>\r\n"
    "Severity---------\r\n   <<empty>>\r\n"
    "Product----------\r\n   <<empty>>\r\n"
    "SourceId---------\r\n   <<empty>>\r\n"
    "CVE--------------\r\n   <<empty>>\r\n"
    "\r\n";

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class SiteListGatherTest : public ::testing::Test {
protected:
    SiteListGatherTest() {
        server_.ServeBytes("/download/webui/webui-urls.inf", "; WebUI sites\r\n");
        fs::create_directory(folder_.Join("registry"));
        std::ofstream(folder_.Join("registry/machine.reg"))
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
            << "\"SupportSiteAddress\"=\"" << server_.Url(kSupportPath) << "\"\n"
            << "\"WebUISiteListServer\"=\"" << server_.Url("/") << "\"\n";
        // The first run writes the list: both sites flagged "G".
        const ProgramResult list = Run({});
        EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
        EXPECT_TRUE(fs::exists(folder_.Join("list.txt")));
    }

    void Publish(std::uint32_t supportVersion, std::string supportDigest,
                 std::uint32_t commonVersion = 0) {
        content_.Publish(ContentSite{.path = std::string(kSupportPath),
                                     .version = supportVersion,
                                     .files = {{"site.mnd", std::move(supportDigest)}}});
        if (commonVersion != 0) {
            content_.Publish(ContentSite{.path = std::string(kCommonPath),
                                         .version = commonVersion,
                                         .files = {{"site.mnd", CommonDigest()}}});
        }
    }

    ProgramResult Run(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments = {"-site", "list.txt", "-no-usehttps"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return folder_.Run(arguments);
    }

    std::string Query(const std::string& sql) const {
        return testing_support::RunProgramChecked(
            {"sqlite3", folder_.Join("Ferrio.db").string(), sql});
    }

    // A site of one Mendule, numbered as the site's version.
    void PublishOneMenduleSite(const std::string& path, std::uint32_t version) {
        content_.Publish(ContentSite{
            .path = path,
            .version = version,
            .files = {{"site.mnd", NumberedMendulesDigest({std::to_string(version)})}}});
    }

    // Serves the WebUI site list, makes a new site list of it, flags every site of that list
    // for gathering and gathers them, keeping their folders (-debug).
    ProgramResult GatherEveryListedSite(const std::string& webUISites) {
        server_.ServeBytes("/download/webui/webui-urls.inf", webUISites);
        Publish(3, NumberedMendulesDigest({"901"}), 7);
        fs::remove(folder_.Join("list.txt"));
        const ProgramResult list = Run({});
        EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
        FlagAll('G', 'N');
        return Run({"-debug"});
    }

    // Gives every site of the list that has the flag `from` the flag.
    void FlagAll(char flag, char from = 'G') const {
        std::string text = ReadWholeFile(folder_.Join("list.txt"));
        const std::string line = {'\n', from, ':', ':'};
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1)) {
            text[at + 1] = flag;
        }
        std::ofstream(folder_.Join("list.txt"), std::ios::binary) << text;
    }

    testing_support::LoopbackContentServer server_;
    testing_support::ContentSiteFixture content_{server_};
    ToolFolder folder_;
};

TEST_F(SiteListGatherTest, TwoFlaggedSitesAreGatheredPackedAndTheirMendulesSaved) {
    Publish(3, SupportDigest("http://files.test/a"), 7);
    const ProgramResult run = Run({"-createfilterlist", "values.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const std::string& line : std::vector<std::string>{
             "Gathering sites...\n", "Gathering site [CVN Support]\n", " Version: 3.\n",
             "Gathering site [WebUI Common]\n", " Version: 7.\n", "Gathered 2 sites.\n",
             "Parsing sites...\n", "Sites Parse completed.\n",
             "List of filter values is written to " + folder_.Join("values.txt").string() + ".\n",
             "Saving history. Do not terminate until save completes.\nSaved.\n",
             "Operation successfully completed.\n"}) {
        EXPECT_TRUE(Contains(run.out, line)) << line << " in\n" << run.out;
    }
    EXPECT_TRUE(Contains(run.err,
                         "ERROR: One or more Mendules in Site CVN Support contains "
                         "Action Script with syntax error.\n"))
        << run.err;
    const std::string problem =
        "   Mendule ID: 107 Action: Action1 : Endif encountered without If. (at line 1)\n";
    EXPECT_TRUE(Contains(run.out, problem)) << run.out;
    EXPECT_EQ(run.out.find(problem), run.out.rfind(problem)) << "one entry for the two parses";
    EXPECT_TRUE(Contains(run.err,
                         "ERROR: Mendule 106 (Broken settings) of Site CVN Support could "
                         "not be read and is skipped. Reason: "))
        << run.err;

    std::vector<std::string> members = exchange_test_support::MemberNames(
        exchange_test_support::ReadResponseMembers(folder_.Join("FerrioResponse")));
    std::sort(members.begin(), members.end());
    std::vector<std::string> archives = {MirrorArchiveName(server_.Url(kSupportPath)),
                                         MirrorArchiveName(server_.Url(kCommonPath))};
    std::sort(archives.begin(), archives.end());
    EXPECT_EQ(members, archives);

    EXPECT_EQ(Query("select SiteName, Version from SITES where Version > 0 order by SiteName"),
              "CVN Support|3\nWebUI Common|7\n");
    EXPECT_EQ(Query("select s.SiteName, m.MenduleId, m.Title from MENDULES m join SITES s on "
                    "s.SITEID = m.SiteId order by m.MenduleId"),
              "CVN Support|101|Patch\nCVN Support|102|Task\nCVN Support|103|Baseline\n"
              "CVN Support|107|Bad script\nWebUI Common|201|Common\n");
    EXPECT_EQ(Query("select URL, HashAlg, Hash from URLS where URL = 'http://files.test/a'"),
              "http://files.test/a|sha256|" + Hex('a', 64) + "\n");
    EXPECT_EQ(ReadWholeFile(folder_.Join("values.txt")), kFilterValues);

    // A second process reads the same records back from the history: nothing new to
    // gather, the same filter values, and the history as it was.
    const std::string dump = Query(".dump");
    const ProgramResult again = Run({"-createfilterlist", "again.txt"});
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_TRUE(Contains(again.out, " No updates since version 3.\n")) << again.out;
    EXPECT_TRUE(Contains(again.out, "No sites gathered.\n")) << again.out;
    EXPECT_FALSE(Contains(again.out, "Parsing sites...")) << again.out;
    EXPECT_EQ(ReadWholeFile(folder_.Join("again.txt")), kFilterValues);
    EXPECT_EQ(Query(".dump"), dump);
}

TEST_F(SiteListGatherTest, AListWithoutSitesToGatherGathersOnlyWhenEmptyListsAreAllowed) {
    Publish(3, SupportDigest("http://files.test/a"), 7);
    FlagAll('N');
    const struct {
        const char* option;
        std::string output;
    } cases[] = {
        {nullptr, "No sites to gather.\nOperation successfully completed.\n"},
        {"-allowemptysite",
         "No sites to gather.\nGathering sites...\nNo sites gathered.\nOperation successfully "
         "completed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "no option");
        const ProgramResult run =
            Run(c.option ? std::vector<std::string>{c.option} : std::vector<std::string>{});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.output)) << run.out;
        EXPECT_FALSE(fs::exists(folder_.Join("FerrioResponse")));
    }
    for (const auto& request : server_.Requests()) {
        EXPECT_FALSE(request.target.starts_with("/cgi-bin")) << request.target;
    }
}

TEST_F(SiteListGatherTest, DebugKeepsTheGatheredSiteFoldersOfThisRunOnly) {
    Publish(3, SupportDigest("http://files.test/a"), 7);
    const fs::path sites = folder_.Join("debugDownload/sites");
    fs::create_directories(sites / "Earlier Site");
    const ProgramResult run = Run({"-debug"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(sites / "CVN Support" / "site.mnd"));
    EXPECT_TRUE(fs::exists(sites / "WebUI Common" / "site.mnd"));
    EXPECT_FALSE(fs::exists(sites / "Earlier Site")) << "the folder is made anew";
    EXPECT_EQ(Query("select count(*) from MENDULES"), "5\n");
}

// Sites that share a name: each is gathered into a folder of its own, and each keeps its
// own Mendules.
TEST_F(SiteListGatherTest, SitesOfOneNameKeepTheirOwnFoldersAndMendules) {
    const std::string first = server_.Url("/cgi-bin/cvgather/dup-first");
    const std::string second = server_.Url("/cgi-bin/cvgather/dup-second");
    server_.ServeBytes("/download/webui/webui-urls.inf",
                       "[Patch]\r\ndup=" + first + "\r\n[Other]\r\ndup=" + second + "\r\n");
    content_.Publish(
        ContentSite{.path = "/cgi-bin/cvgather/dup-first",
                    .version = 4,
                    .files = {{"site.mnd", NumberedMendulesDigest({"101", "102", "103"})}}});
    content_.Publish(ContentSite{.path = "/cgi-bin/cvgather/dup-second",
                                 .version = 5,
                                 .files = {{"site.mnd", NumberedMendulesDigest({"201", "202"})}}});
    fs::remove(folder_.Join("list.txt"));
    const ProgramResult list = Run({});
    ASSERT_EQ(list.exitCode, 0) << list.out << list.err;
    FlagAll('N');
    std::ofstream(folder_.Join("list.txt"), std::ios::app)
        << "G::dup::" << first << "\r\nG::dup::" << second << "\r\n";

    const ProgramResult run = Run({"-debug"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Query("select s.URL, m.MenduleId from MENDULES m join SITES s on s.SITEID = "
                    "m.SiteId order by m.MenduleId"),
              first + "|101\n" + first + "|102\n" + first + "|103\n" + second + "|201\n" + second +
                  "|202\n");
    const fs::path sites = folder_.Join("debugDownload/sites");
    for (const std::string& url : {first, second}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(
            fs::exists(sites / ("dup_" + std::to_string(SiteURLChecksum(url))) / "site.mnd"));
    }
    EXPECT_FALSE(fs::exists(sites / "dup"));
}

// Site names come from the vendor's list: one that no folder may have still gives the site
// a folder, so one run gathers and records every site, whatever the names of the others.
TEST_F(SiteListGatherTest, SitesWhoseNamesNoFolderMayHaveAreGatheredAndRecorded) {
    // Each site's version is also the id of its one Mendule.
    const struct {
        const char* name;
        const char* path;
        const char* query;
        std::uint32_t version;
    } odd[] = {
        {"Patch::Tools", "/gather/alpha", "", 101}, {"Tools:", "/gather/beta", "?x", 102},
        {"x/y", "/gather/gamma", "", 103},          {"back\\slash", "/gather/delta", "", 104},
        {".", "/gather/epsilon", "", 105},          {"..", "/gather/zeta", "", 106},
    };
    const auto urlOf = [this](const auto& site) { return server_.Url(site.path) + site.query; };
    std::string webUISites = "[Odd]\r\n";
    for (const auto& site : odd) {
        webUISites += std::string(site.name) + "=" + urlOf(site) + "\r\n";
        PublishOneMenduleSite(site.path, site.version);
    }
    const ProgramResult run = GatherEveryListedSite(webUISites);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Gathered 8 sites.\n")) << run.out;
    EXPECT_EQ(Query("select count(*) from SITES where Version = 0"), "0\n");
    const fs::path sites = folder_.Join("debugDownload/sites");
    for (const auto& site : odd) {
        SCOPED_TRACE(site.name);
        const std::string url = urlOf(site);
        const std::string version = std::to_string(site.version);
        EXPECT_EQ(Query("select s.SiteName, s.Version, m.MenduleId from SITES s join MENDULES m "
                        "on s.SITEID = m.SiteId where s.URL = '" +
                        url + "'"),
                  std::string(site.name) + "|" + version + "|" + version + "\n");
        EXPECT_TRUE(
            fs::exists(sites / ("site_" + std::to_string(SiteURLChecksum(url))) / "site.mnd"));
    }
    // Names that are fine folder names keep their folders.
    EXPECT_TRUE(fs::exists(sites / "CVN Support" / "site.mnd"));
    EXPECT_TRUE(fs::exists(sites / "WebUI Common" / "site.mnd"));
}

// Folders named after URLs' checksums meet the names of other sites, and names meet the
// file system's longest name: each site is still gathered into a folder of its own and
// records its own Mendules, and no site's gather empties another's folder. (Sites whose
// checksums meet each other cannot share a response: see the test after this one.)
TEST_F(SiteListGatherTest, EverySiteGetsAFolderOfItsOwnWhateverItsNameAndURL) {
    const auto crcOf = [this](std::string_view path) {
        return std::to_string(SiteURLChecksum(server_.Url(path)));
    };
    // Each site's version is also the id of its one Mendule.
    const struct {
        std::string name;
        const char* path;
        std::uint32_t version;
    } sites[] = {
        {"x/y", "/gather/alpha", 101},
        {"site_" + crcOf("/gather/alpha"), "/gather/beta", 102},
        {"dup", "/gather/dup1", 103},
        {"dup", "/gather/dup2", 104},
        {"dup_" + crcOf("/gather/dup1"), "/gather/dup3", 105},
        {".", "/gather/85no59h9lu", 106},
        {"..", "/gather/dots", 107},
        {std::string(256, 'n'), "/gather/long", 108},
        {std::string(245, 's'), "/gather/shared-long1", 109},
        {std::string(245, 's'), "/gather/shared-long2", 110},
    };
    std::string webUISites;
    for (const auto& site : sites) {
        webUISites += "[Section" + std::to_string(site.version) + "]\r\n" + site.name + "=" +
                      server_.Url(site.path) + "\r\n";
        PublishOneMenduleSite(site.path, site.version);
    }
    const ProgramResult run = GatherEveryListedSite(webUISites);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Gathered 12 sites.\n")) << run.out;
    const fs::directory_iterator folders(folder_.Join("debugDownload/sites"));
    EXPECT_EQ(std::distance(folders, fs::directory_iterator()), 12) << "a folder per site";
    for (const auto& site : sites) {
        SCOPED_TRACE(site.path);
        const std::string version = std::to_string(site.version);
        EXPECT_EQ(Query("select m.MenduleId from SITES s join MENDULES m on s.SITEID = m.SiteId "
                        "where s.URL = '" +
                        server_.Url(site.path) + "'"),
                  version + "\n");
    }
}

// Two sites whose URLs' checksums meet would share their mirror archive's name: the
// first is sent, the second is named as not gathered into the response and the run ends
// with it as a failure, instead of counting both and sending one.
TEST_F(SiteListGatherTest, SitesWhoseArchivesWouldShareANameAreNotBothCounted) {
    // "85no59h9lu" and "f8ajx356so" after one prefix share a checksum.
    const std::string first = server_.Url("/gather/85no59h9lu");
    const std::string second = server_.Url("/gather/f8ajx356so");
    ASSERT_EQ(MirrorArchiveName(first), MirrorArchiveName(second));
    PublishOneMenduleSite("/gather/85no59h9lu", 10);
    PublishOneMenduleSite("/gather/f8ajx356so", 11);
    const ProgramResult run =
        GatherEveryListedSite("[One]\r\n.=" + first + "\r\n[Two]\r\n.=" + second + "\r\n");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Gathered 3 sites.\n")) << run.out;
    EXPECT_TRUE(Contains(run.err, second +
                                      " - Reason: The site was not gathered into this response: "
                                      "its mirror archive would be named " +
                                      MirrorArchiveName(first) +
                                      ", as is the archive of the site " + first +
                                      " gathered before it"))
        << run.err;
    const auto members = exchange_test_support::ReadResponseMembers(folder_.Join("FerrioResponse"));
    std::size_t named = 0;
    for (const auto& member : members) {
        if (member.name != MirrorArchiveName(first)) continue;
        ++named;
        EXPECT_TRUE(
            exchange_test_support::ManifestOf(member.content).ends_with("\n" + first + "\n"))
            << "the first site's archive";
    }
    EXPECT_EQ(named, 1u);
    // The sites that the response carries are recorded, the refused one is not.
    EXPECT_EQ(Query("select Version from SITES where URL = '" + first + "'"), "10\n");
    EXPECT_EQ(Query("select Version from SITES where URL = '" + second + "'"), "0\n");

    // The next run finds nothing new at the first site, so the second one's archive takes
    // the name.
    const ProgramResult next = Run({});
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(Query("select Version from SITES where URL = '" + second + "'"), "11\n");
    std::size_t secondArchives = 0;
    for (const auto& member :
         exchange_test_support::ReadResponseMembers(folder_.Join("FerrioResponse"))) {
        if (member.name == MirrorArchiveName(second) &&
            exchange_test_support::ManifestOf(member.content).ends_with("\n" + second + "\n"))
            ++secondArchives;
    }
    EXPECT_EQ(secondArchives, 1u);
}

TEST_F(SiteListGatherTest, ReplaceUrlMovesAKnownFileToTheNewAddress) {
    Publish(3, SupportDigest("http://files.test/a"), 7);
    ASSERT_EQ(Run({}).exitCode, 0);
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string url;
    } cases[] = {
        {"kept without the option", {}, "http://files.test/a"},
        {"replaced with it", {"-replaceurl"}, "http://mirror.test/a"},
    };
    std::uint32_t version = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Publish(++version, SupportDigest("http://mirror.test/a"));
        const ProgramResult run = Run(c.options);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, " Update found, new version: " + std::to_string(version)))
            << run.out;
        EXPECT_EQ(Query("select URL from URLS where Hash = '" + Hex('a', 64) + "'"), c.url + "\n");
    }
}

TEST_F(SiteListGatherTest, OperationsOfTheDownloadsComeAfterTheStepsBeforeThem) {
    Publish(3, SupportDigest("http://files.test/a"), 7);
    const struct {
        std::vector<std::string> options;
        int exitCode;
        bool gathers;
        std::size_t mendules;  // rows saved when the run ends
        std::string output;    // on standard output, or on standard error for a failure
    } cases[] = {
        {{"-checkmendule"},
         1,
         false,
         0,
         "ERROR: Cache Folder " + folder_.Join("cache").string() + " does not exist.\n"},
        {{"-createmanuallist", "manual.txt"},
         0,
         true,
         5,
         "No files manual download is required are found. No file list created.\n"},
        {{"-download"},
         0,
         true,
         5,
         "Saving history before starting download. Do not terminate until save completes.\n"
         "Save Completed.\n-cache not specified. \"-cache cache\" assumed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        fs::remove(folder_.Join("Ferrio.db"));
        const ProgramResult list = folder_.Run({"-site", "fresh.txt", "-no-usehttps"});
        ASSERT_EQ(list.exitCode, 0) << list.err;
        fs::rename(folder_.Join("fresh.txt"), folder_.Join("list.txt"));
        const ProgramResult run = Run(c.options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(Contains(c.exitCode == 0 ? run.out : run.err, c.output)) << run.out << run.err;
        EXPECT_EQ(Contains(run.out, "Gathered 2 sites.\n"), c.gathers) << run.out;
        EXPECT_EQ(Query("select count(*) from MENDULES"), std::to_string(c.mendules) + "\n");
    }
    EXPECT_FALSE(fs::exists(folder_.Join("manual.txt")));
}

TEST_F(SiteListGatherTest, AFailedSiteEndsTheRunAfterTheResponseIsWritten) {
    // Only the support site is published: the other one is not found.
    Publish(3, SupportDigest("http://files.test/a"));
    const ProgramResult run = Run({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "ERROR: Execution Terminated.\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, server_.Url(kCommonPath) + " - Reason: ")) << run.err;
    EXPECT_TRUE(Contains(run.out, "Gathered 1 site.\n")) << run.out;
    EXPECT_EQ(exchange_test_support::MemberNames(
                  exchange_test_support::ReadResponseMembers(folder_.Join("FerrioResponse"))),
              std::vector<std::string>{MirrorArchiveName(server_.Url(kSupportPath))});
    // The site that the response carries is recorded; the failed one is gathered again by
    // the next run.
    EXPECT_EQ(Query("select Version from SITES where URL = '" + server_.Url(kSupportPath) + "'"),
              "3\n");
    EXPECT_EQ(Query("select Version from SITES where URL = '" + server_.Url(kCommonPath) + "'"),
              "0\n");
}

}  // namespace
