/*
 * Drives MarkFilesFordownload with URL records, sites and Mendules built in memory, then checks
 * the returned count, the console text and the state of the records. A Mendule reaches a record
 * through a matching hash and size, so the tests choose these pairs to show which gate let a file
 * through or held it back. The first two tests build their own map, holder and log for each pass,
 * while the last uses those of the fixture.
 */
#include "history/downloadmarking/mark_files_for_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "testing/log_capture.h"

namespace {

using namespace filechecks_testing;

// The holder's own site is stored under this address. The tests fetch it with at(), which throws
// if the key is missing.
constexpr std::string_view kSupport = "http://content.test/cgi-bin/cvgather/cvnsupport";

MenduleRecord Mendule(std::string_view title, std::string_view severity,
                      std::vector<TextPair> files) {
    MenduleRecord mendule;
    mendule.Title = title;
    mendule.Severity = std::string(severity);
    mendule.Files = std::move(files);
    return mendule;
}

class MarkFilesFordownloadTest : public FileChecksTest {
protected:
    // Built on the inherited `urls_`, which is ready by then because base members are constructed
    // first. A test using this holder must pass the same `urls_` to the call.
    FRSiteMapHolder holder_{std::string(kSupport), urls_};
};

TEST_F(MarkFilesFordownloadTest, WithoutSitesFlaggedForContentsNothingIsMarked) {
    // Both values expect the same text, since the message about missing sites does not depend on
    // the announcement.
    for (const Announcement announce : {Announcement::On, Announcement::Off}) {
        SCOPED_TRACE(announce == Announcement::On ? "announced" : "quiet");
        FRUrlMapManager urls;
        FRSiteMapHolder holder(std::string(kSupport), urls);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        // A new holder's own site counts as flagged, so it has to be switched off here or the site
        // count would be 1 and the message would not appear.
        holder.GetSites().at(std::string(kSupport)).flag = "N";
        // Hash and size match the file in both Mendules below, so the record would be marked if
        // either site got through.
        UrlRecord& record =
            urls.Store(DownloadKind::Automatic,
                       UrlRecord("http://h/a", "1", "sha256", kSha256B, RecordChange::Clean,
                                 std::nullopt, DownloadState::NotDownloaded));
        holder.AddOrUpdateSite("http://g.test/", "Gathered", "G", 1, std::nullopt, 0)
            .mendules.push_back(Mendule("M", "Critical", {{kSha256B, "1"}}));
        holder.AddOrUpdateSite("http://n.test/", "Not used", "N", 1, std::nullopt, 0)
            .mendules.push_back(Mendule("M", "Critical", {{kSha256B, "1"}}));
        EXPECT_EQ(MarkFilesFordownload(holder, *cache_, announce, Verbosity::Quiet, urls, log), 0);
        EXPECT_EQ(console.Text(), "Download requested, but no sites flagged for download.\n");
        EXPECT_EQ(record.DownloadFlag, "N");
    }
}

TEST_F(MarkFilesFordownloadTest, MarksTheFilesOfTheFilteredMendulesOfFlaggedSites) {
    struct Case {
        const char* name;
        Announcement announce;
        std::string console;
    };
    // The sites counted are A, R and D, the last without Mendules. Wanted, Low and Shared make 3
    // Mendules, and the filter drops Low, leaving 2. The holder's own site and G are not flagged
    // and add nothing.
    const std::vector<Case> cases = {
        {"announced", Announcement::On,
         "File: http://h/cached already in cache. No need to download.\n"
         "Number of sites = 3, mendules = 3, filtered = 2.\n"},
        {"quiet", Announcement::Off, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FRUrlMapManager urls;
        FRSiteMapHolder holder(std::string(kSupport), urls);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        CacheFile("w", kSha1A, kSha256A);
        // Hands back the address of the stored record, not a copy, so the checks after the call
        // see what the marking changed.
        const auto store = [&urls](std::string_view url, std::string_view size,
                                   std::string_view hash) {
            return &urls.Store(DownloadKind::Automatic,
                               UrlRecord(url, size, "sha256", hash, RecordChange::Clean,
                                         std::nullopt, DownloadState::NotDownloaded));
        };
        UrlRecord* wanted = store("http://h/wanted", "1", kSha256B);
        // Shares its hash with `wanted` and `gathered`; the sizes 1, 2 and 4 tell the three apart.
        UrlRecord* low = store("http://h/low", "2", kSha256B);
        UrlRecord* cached = store("http://h/cached", "3", kSha256A);
        UrlRecord* gathered = store("http://h/gathered", "4", kSha256B);

        // The holder receives the filter's address, so the filter must stay alive until the
        // marking call is over.
        MenduleFilter filter;
        filter.SetSeverities("Critical");
        holder.SetFilter(&filter);
        holder.GetSites().at(std::string(kSupport)).flag = "N";
        holder.AddOrUpdateSite("http://a.test/", "A site", "A", 1, std::nullopt, 0).mendules = {
            Mendule("Wanted", "Critical", {{kSha256B, "1"}}),
            Mendule("Low", "Low", {{kSha256B, "2"}})};
        holder.AddOrUpdateSite("http://r.test/", "R site", "R", 1, std::nullopt, 0).mendules = {
            Mendule("Shared", "Critical", {{kSha256B, "1"}, {kSha256A, "3"}})};
        holder.AddOrUpdateSite("http://d.test/", "D site", "D", 1, std::nullopt, 0);
        holder.AddOrUpdateSite("http://g.test/", "G site", "G", 1, std::nullopt, 0).mendules = {
            Mendule("Gathered", "Critical", {{kSha256B, "4"}})};

        // Wanted and Shared both list the file of size 1, giving 1 + 1. The cached file in Shared
        // adds 0.
        EXPECT_EQ(MarkFilesFordownload(holder, *cache_, row.announce, Verbosity::Quiet, urls, log),
                  2)
            << "a file still to fetch counts once per Mendule that wants it";
        EXPECT_EQ(console.Text(), row.console);
        EXPECT_EQ(wanted->DownloadFlag, "Y");
        EXPECT_EQ(low->DownloadFlag, "N") << "filtered out";
        EXPECT_EQ(gathered->DownloadFlag, "N") << "site without a content flag";
        // A file found in the cache is recorded as downloaded, and its download flag stays "N".
        EXPECT_TRUE(cached->Downloaded);
        EXPECT_EQ(cached->DownloadFlag, "N");
    }
}

TEST_F(MarkFilesFordownloadTest, VerboseTracesSitesMendulesAndTheTotal) {
    AddUrl(DownloadKind::Automatic, "http://h/a", "1", "sha256", kSha256B);
    holder_.GetSites().at(std::string(kSupport)).mendules = {
        Mendule("Kept", "Critical", {{kSha256B, "1"}})};
    MenduleRecord corrupt = Mendule("Corrupt", "Critical", {});
    // No filter is set on this holder, yet a corrupt Mendule is still refused: it gets a "checking
    // filter" line but no "applicable mendule" line.
    corrupt.Corrupt = true;
    holder_.GetSites().at(std::string(kSupport)).mendules.push_back(corrupt);
    // Must exist before the call, as the lines are written during it.
    testing_support::LogCapture capture({"debug"});
    EXPECT_EQ(
        MarkFilesFordownload(holder_, *cache_, Announcement::On, Verbosity::Verbose, urls_, log_),
        1);
    std::vector<std::string> lines = capture.Lines();
    const std::vector<std::string> wanted = {
        "debug: >>FRSiteMapHolder::MarkFilesFordownload",
        "debug: Site: CVN Support",
        "debug:  checking filter: Kept",
        "debug:  applicable mendule: Kept",
        "debug: need to download http://h/a",
        "debug:  checking filter: Corrupt",
        "debug: <<FRSiteMapHolder::MarkFilesFordownload, total files=1",
    };
    // The filter's own trace lines sit between these.
    std::erase_if(lines, [&wanted](const std::string& line) {
        return std::find(wanted.begin(), wanted.end(), line) == wanted.end();
    });
    EXPECT_EQ(lines, wanted);
    // Both Mendules are counted, but only Kept passes the filter.
    EXPECT_EQ(console_.Text(), "Number of sites = 1, mendules = 2, filtered = 1.\n");
}

}  // namespace
