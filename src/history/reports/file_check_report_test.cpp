/*
 * Runs both file checks over one fixed set of sites and compares the whole console text and the
 * "debug" lines with the expected ones. SetUp fills the cache, the URL map and the holder, then
 * each test makes one call and reads the two outputs. The digests have different standings
 * (cached, wanted, or marked downloaded), so a listed URL or a count shows which source the check
 * consulted. Automatic and manual records have separate URLs, which keeps the two kinds of list
 * apart.
 */
#include "history/reports/file_check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "history/sites/support_site_test_support.h"
#include "testing/log_capture.h"

namespace {

using namespace filechecks_testing;

using sites_testing::kSupportURL;

// Sites in map order: a "A" with missing files, b "G" left out, c "R" all present, d "D"
// without Mendules, then the support site ("A", no Mendules). A filter on the severity
// drops a Mendule of site a.
class FileCheckReportTest : public FileChecksTest {
protected:
    void SetUp() override {
        // The cached file is known by two digests; sites a and c name it by kSha256A, so both
        // checks find it present.
        CacheFile("a", kSha1A, kSha256A);
        AddUrl(DownloadKind::Automatic, "http://h/cached", "1", "sha256", kSha256A);
        AddUrl(DownloadKind::Automatic, "http://h/wanted", "2", "sha256", kSha256B);
        // This file is not put in the cache, so the download mark alone makes it count as present
        // at site c.
        AddUrl(DownloadKind::Automatic, "http://h/done", "3", "sha1", kSha1B,
               DownloadState::Downloaded);
        AddUrl(DownloadKind::Manual, "http://h/M/cached", "1", "sha256", kSha256A);
        AddUrl(DownloadKind::Manual, "http://h/M/wanted", "2", "sha256", kSha256B);

        // If this Mendule were let through, site a's totals would rise from 3 files to 5 and from
        // 2 manual files to 3, so the expected counts also prove that the filter is applied.
        MenduleRecord filtered =
            Mendule("Filtered", {{kSha1A, "8"}, {kSha256B, "2"}}, {{kSha256B, "2"}});
        filtered.Severity = std::string("Low");
        holder_.AddOrUpdateSite("https://a.test/patches", "Patches", "A", 2, 0, 2).mendules = {
            Mendule("First", {{kSha256A, "1"}, {kSha256B, "2"}}, {{kSha256A, "1"}}),
            Mendule("Second", {{kSha256B, "2"}}, {{kSha256B, "2"}}), filtered};
        // The Mendule here names the wanted file, so a check that did not skip flag "G" would
        // print a block for this site.
        holder_.AddOrUpdateSite("https://b.test/gathered", "Gathered Only", "G", 2, 0, 3)
            .mendules = {Mendule("Skipped", {{kSha256B, "2"}}, {{kSha256B, "2"}})};
        // Both Mendules name the same manual file, which the manual total therefore counts twice.
        holder_.AddOrUpdateSite("https://c.test/ready", "Ready", "R", 2, 0, 4).mendules = {
            Mendule("Cached", {{kSha256A, "1"}, {kSha1B, "3"}}, {{kSha256A, "1"}}),
            Mendule("Again", {}, {{kSha256A, "1"}})};
        holder_.AddOrUpdateSite("https://d.test/empty", "Empty", "D", 2, 0, 5);

        MenduleFilter filter;
        filter.SetSeverities("Critical");
        holder_.SetFilter(&filter);
    }

    FRSiteMapHolder holder_{kSupportURL, urls_};
};

// At site a, First names two files and Second one, which makes 3. The wanted file is listed under
// both Mendules, yet it counts once among the 2 unique files and once as missing.
TEST_F(FileCheckReportTest, FilesToDownloadAreListedAndTotalledPerContentSite) {
    testing_support::LogCapture capture({"debug"});

    CheckMenduleFiles(holder_, urls_, *cache_, log_);

    EXPECT_EQ(console_.Text(),
              "Checking files to download...\n"
              "\nSite [Patches]\n"
              " Mendule: First\n"
              "   http://h/wanted\n"
              " Mendule: Second\n"
              "   http://h/wanted\n"
              "Total number of files to download = 3 (2 unique), 1 files not in cache folder.\n"
              "\nSite [Ready]\n"
              "Total number of files to download = 2 (2 unique), All files are in cache folder.\n"
              "\nSite [Empty]\n"
              "No files to downloaded.\n"
              "\nSite [CVN Support]\n"
              "No files to downloaded.\n"
              "Checking completed.\n");
    // The missing count is written as 0 here where the console has a sentence instead, and site b
    // leaves no line in either output.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "debug: CheckMendules-Site: Patches",
                                   "debug: 2 mendules, 3 files (2 unique) 1 need to download.",
                                   "debug: CheckMendules-Site: Ready",
                                   "debug: 2 mendules, 2 files (2 unique) 0 need to download.",
                                   "debug: CheckMendules-Site: Empty",
                                   "debug: 0 mendules, 0 files (0 unique) 0 need to download.",
                                   "debug: CheckMendules-Site: CVN Support",
                                   "debug: 0 mendules, 0 files (0 unique) 0 need to download.",
                               }));
}

// First's manual file is cached, so First gets no heading and Second alone is listed. The total
// has no unique figure: site c names one file twice and still shows 2.
TEST_F(FileCheckReportTest, ManualFilesMissingFromTheCacheAreListedAndTotalledPerContentSite) {
    testing_support::LogCapture capture({"debug"});

    CheckManualFiles(holder_, urls_, *cache_, log_);

    EXPECT_EQ(console_.Text(),
              "Checking files to manually download...\n"
              "\nSite [Patches]\n"
              " Mendule: Second\n"
              "   http://h/M/wanted\n"
              "Total number of files needs to be downloaded manually = 2, 1 files not in cache "
              "folder.\n"
              "\nSite [Ready]\n"
              "Total number of files needs to be downloaded manually = 2, All files are in cache "
              "folder.\n"
              "\nSite [Empty]\n"
              "No files needs to be downloaded manually.\n"
              "\nSite [CVN Support]\n"
              "No files needs to be downloaded manually.\n"
              "Checking completed.\n");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "debug: CheckManualFiles-Site: Patches",
                                   "debug: 2 mendules, 2 manual files, 1 need to download.",
                                   "debug: CheckManualFiles-Site: Ready",
                                   "debug: 2 mendules, 2 manual files, 0 need to download.",
                                   "debug: CheckManualFiles-Site: Empty",
                                   "debug: 0 mendules, 0 manual files, 0 need to download.",
                                   "debug: CheckManualFiles-Site: CVN Support",
                                   "debug: 0 mendules, 0 manual files, 0 need to download.",
                               }));
}

}  // namespace
