/*
 * Checks the printed listing, the counts and the key lists of CheckFiles and CheckManualFiles.
 * SetUp gives each test one cached file and four automatic records, one for each way a file can
 * stand: cached, wanted, downloaded and without a hash. The tests add manual records and Mendules
 * to these and compare the whole console text, so the order of the lines is checked too.
 */
#include "history/filechecks/mendule_file_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "testing/log_capture.h"

namespace {

using namespace filechecks_testing;

class MenduleFileChecksTest : public FileChecksTest {
protected:
    void SetUp() override {
        CacheFile("a", kSha1A, kSha256A);
        AddUrl(DownloadKind::Automatic, "http://h/cached", "1", "sha256", kSha256A);
        AddUrl(DownloadKind::Automatic, "http://h/wanted", "2", "sha256", kSha256B);
        AddUrl(DownloadKind::Automatic, "http://h/done", "3", "sha1", kSha1B,
               DownloadState::Downloaded);
        // An empty hash still makes a key, "4:", but no digest, so the cache is never asked and
        // the file is listed as one to fetch.
        AddUrl(DownloadKind::Automatic, "http://h/nohash", "4", "sha1", "");
    }
};

TEST_F(MenduleFileChecksTest, ListsTheFilesStillToFetchUnderEachMendule) {
    // Size 1 is cached and size 3 is marked downloaded, which leaves sizes 2 and 4 to be listed.
    const MenduleRecord first =
        Mendule("First", {{kSha256A, "1"}, {kSha256B, "2"}, {kSha1B, "3"}, {"", "4"}});
    // The cache holds kSha1A, but no record has it with size 8. The map is asked first, so the
    // file is reported as missing all the same.
    const MenduleRecord second = Mendule("Second", {{kSha256B, "2"}, {kSha1A, "8"}});
    const MenduleRecord third = Mendule("Third", {{kSha256A, "1"}});
    DistinctTextList allKeys;
    DistinctTextList toDownload;
    // Starts at a value no call can produce, so the checks show that the count was really written.
    std::int32_t count = -1;
    testing_support::LogCapture capture({"critical"});

    CheckFiles(first, urls_, *cache_, count, allKeys, toDownload, log_);
    EXPECT_EQ(count, 4);
    // The count is set anew by each call, while the two key lists go on growing over all three.
    CheckFiles(second, urls_, *cache_, count, allKeys, toDownload, log_);
    EXPECT_EQ(count, 2) << "a file without a URL record still counts";
    CheckFiles(third, urls_, *cache_, count, allKeys, toDownload, log_);
    EXPECT_EQ(count, 1);

    EXPECT_EQ(console_.Text(),
              " Mendule: First\n"
              "   http://h/wanted\n"
              "   http://h/nohash\n"
              " Mendule: Second\n"
              "   http://h/wanted\n"
              "ERROR: Mendule Second has file with hash=" +
                  kSha1A + " and size=8 but URL information not found.\n")
        << "a Mendule with nothing to fetch is not named";
    // The keys stand in the order they were first added. Size 2 is in two Mendules but is kept
    // once, and size 8 is left out because it has no record.
    EXPECT_EQ(allKeys.Values(),
              (std::vector<std::string>{"1:" + kSha256A, "2:" + kSha256B, "3:" + kSha1B, "4:"}));
    EXPECT_EQ(toDownload.Values(), (std::vector<std::string>{"2:" + kSha256B, "4:"}));
    // One missing record gives two critical lines: the first from ReportMissingUrl itself, the
    // second from the tool log's error.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "critical: Mendule Second has link to file (hash: " + kSha1A +
                                       " size: 8) but not found in URL table.",
                                   "critical: ERROR: Mendule Second has file with hash=" + kSha1A +
                                       " and size=8 but URL information not found."}));
}

TEST_F(MenduleFileChecksTest, AMenduleWithoutFilesCountsZero) {
    DistinctTextList allKeys;
    DistinctTextList toDownload;
    std::int32_t count = -1;
    CheckFiles(Mendule("Empty", {}), urls_, *cache_, count, allKeys, toDownload, log_);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(console_.Text(), "");
    EXPECT_TRUE(allKeys.Values().empty() && toDownload.Values().empty());
}

TEST_F(MenduleFileChecksTest, ManualFilesAreListedByTheCacheAloneWhateverTheirDownloadMark) {
    // The manual records repeat the sizes and hashes of two automatic ones; they are kept apart by
    // their kind.
    AddUrl(DownloadKind::Manual, "http://h/M/cached", "1", "sha256", kSha256A);
    AddUrl(DownloadKind::Manual, "http://h/M/done", "3", "sha1", kSha1B, DownloadState::Downloaded);
    // Size 2 is named in both lists but has only an automatic record, so as a manual file it is
    // reported as missing.
    const MenduleRecord mendule =
        Mendule("Manual", {{kSha256B, "2"}}, {{kSha256A, "1"}, {kSha1B, "3"}, {kSha256B, "2"}});
    std::int32_t manualCount = -1;
    std::int32_t notInCache = -1;
    testing_support::LogCapture capture({"critical"});
    CheckManualFiles(mendule, urls_, *cache_, manualCount, notInCache, log_);
    // All three references count, but only size 3 is listed: size 1 is cached and size 2 has no
    // record.
    EXPECT_EQ(manualCount, 3);
    EXPECT_EQ(notInCache, 1);
    EXPECT_EQ(console_.Text(),
              " Mendule: Manual\n"
              "   http://h/M/done\n"
              "ERROR: Mendule Manual has file with hash=" +
                  kSha256B + " and size=2 but URL information not found.\n")
        << "an automatic record does not stand in for a manual one";
    EXPECT_EQ(capture.Lines().front(), "critical: Mendule Manual has link to manual file (hash: " +
                                           kSha256B + " size: 2) but not found in URL table.");
}

}  // namespace
