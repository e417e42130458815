/*
 * Drives MarkFilesForDownload over a scratch cache and a URL map, then reads the results from the
 * records, the console and the captured log lines. The tests cover a Mendule with a file for each
 * outcome, two Mendules that share files, an empty Mendule, and a prefetch item whose hash is a
 * path. The first test builds its own map and console for each row, while the others use the
 * fixture's.
 */
#include "history/filechecks/mendule_download_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "history/urlextraction/download_item_recording.h"
#include "testing/log_capture.h"

namespace {

using namespace filechecks_testing;

class MarkFilesForDownloadTest : public FileChecksTest {};

TEST_F(MarkFilesForDownloadTest, FlagsWhatTheCacheLacksAndRecordsWhatItHolds) {
    struct Case {
        const char* name;
        Announcement announce;
        Verbosity verbosity;
        std::string console;
        std::vector<std::string> debug;
    };
    // Size 9 has no record although the same hash is stored with size 3: a file is looked up by
    // size and hash together.
    const std::string errorLine = "ERROR: Mendule Patch 1 has file with hash=" + kSha1B +
                                  " and size=9 but URL information not found.\n";
    // The rows differ in announcement and verbosity only. The error line stands in both, because a
    // missing record is reported whatever those two say, and it comes between the two
    // announcements since the files are handled in list order.
    const std::vector<Case> cases = {
        {"announced, verbose",
         Announcement::On,
         Verbosity::Verbose,
         "File: http://h/cached256 already in cache. No need to download.\n" + errorLine +
             "File: http://h/cached1 already in cache. No need to download.\n",
         {"debug: need to download http://h/missing", "debug: need to download http://h/nohash"}},
        {"quiet", Announcement::Off, Verbosity::Quiet, errorLine, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Marking changes the records, so each row starts from a new map; a new console keeps the
        // first row's text out of the second.
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        CacheFile("a", kSha1A, kSha256A);
        // Returns the address of the stored record so that the checks can read it after the
        // marking. This relies on the map leaving a record in place while more are stored.
        const auto store = [&urls](std::string_view url, std::string_view size,
                                   std::string_view algorithm, std::string_view hash,
                                   DownloadState state = DownloadState::NotDownloaded) {
            return &urls.Store(
                DownloadKind::Automatic,
                UrlRecord(url, size, algorithm, hash, RecordChange::Clean, std::nullopt, state));
        };
        // Found in the cache by its SHA-256 digest; cached1 below finds the same file by its SHA-1
        // digest, with the algorithm name in upper case.
        UrlRecord* cached256 = store("http://h/cached256", "1", "sha256", kSha256A);
        UrlRecord* missing = store("http://h/missing", "2", "sha256", kSha256B);
        // The cache does not hold this digest, so only the downloaded mark keeps the record from
        // being flagged.
        UrlRecord* downloaded =
            store("http://h/done", "3", "sha1", kSha1B, DownloadState::Downloaded);
        UrlRecord* cached1 = store("http://h/cached1", "4", "SHA1", kSha1A);
        // The cache holds this hash, but without an algorithm name there is no digest to ask for,
        // so the file is flagged for download.
        UrlRecord* noHash = store("http://h/nohash", "5", "", kSha1A);
        // Neither cached nor downloaded, so it would be flagged if the marking went through the
        // manual files as well.
        UrlRecord* manual =
            &urls.Store(DownloadKind::Manual,
                        UrlRecord("http://h/manual", "6", "sha1", kSha1B, RecordChange::Clean,
                                  std::nullopt, DownloadState::NotDownloaded));
        // Six automatic files: sizes 1 and 4 are cached, 3 is already downloaded, 9 has no record,
        // and 2 and 5 are left to flag, which gives the expected count of 2.
        const MenduleRecord mendule = Mendule("Patch 1",
                                              {{kSha256A, "1"},
                                               {kSha256B, "2"},
                                               {kSha1B, "3"},
                                               {kSha1B, "9"},
                                               {kSha1A, "4"},
                                               {kSha1A, "5"}},
                                              {{kSha1B, "6"}});

        // Both channels are captured in both rows, so in the quiet row it is the verbosity alone
        // that holds the debug lines back.
        testing_support::LogCapture capture({"debug", "critical"});
        EXPECT_EQ(MarkFilesForDownload(mendule, urls, *cache_, row.announce, row.verbosity, log),
                  2);
        EXPECT_EQ(console.Text(), row.console);
        std::vector<std::string> lines = capture.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "critical: Mendule Patch 1 has link to file (hash: " + kSha1B +
                                " size: 9) but not found in URL table."),
                  lines.end());
        // The critical line was looked for above; with such lines gone, the rest must match the
        // debug lines exactly and in order.
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("critical"); });
        EXPECT_EQ(lines, row.debug);

        for (UrlRecord* record : {cached256, cached1}) {
            SCOPED_TRACE(record->Url);
            EXPECT_TRUE(record->Downloaded && record->Dirty);
            // A file the cache holds is settled without ever being flagged.
            EXPECT_EQ(record->DownloadFlag, "N");
        }
        for (UrlRecord* record : {missing, noHash}) {
            SCOPED_TRACE(record->Url);
            EXPECT_EQ(record->DownloadFlag, "Y");
            // Flagging for download leaves the record unchanged as far as Dirty goes.
            EXPECT_FALSE(record->Downloaded || record->Dirty);
        }
        EXPECT_EQ(downloaded->DownloadFlag, "N");
        EXPECT_FALSE(downloaded->Dirty);
        EXPECT_EQ(manual->DownloadFlag, "N") << "manual files are never flagged";
        // Comes from the two cached files, since flagging and reporting do not call SetModified.
        EXPECT_TRUE(urls.IsModified());
    }
}

// The first call records the shared file as downloaded, so the second call skips it before it gets
// to the announcement. The file still to fetch has no such mark, is flagged again and adds 1 to
// each call's result.
TEST_F(MarkFilesForDownloadTest, ACachedFileSharedByTwoMendulesIsAnnouncedOnce) {
    CacheFile("a", kSha1A, kSha256A);
    AddUrl(DownloadKind::Automatic, "http://h/shared", "1", "sha256", kSha256A);
    AddUrl(DownloadKind::Automatic, "http://h/new", "2", "sha256", kSha256B);
    const MenduleRecord first = Mendule("First", {{kSha256A, "1"}, {kSha256B, "2"}});
    // The same two files in the other order, so the shared one is met last this time.
    const MenduleRecord second = Mendule("Second", {{kSha256B, "2"}, {kSha256A, "1"}});
    EXPECT_EQ(MarkFilesForDownload(first, urls_, *cache_, Announcement::On, Verbosity::Quiet, log_),
              1);
    EXPECT_EQ(
        MarkFilesForDownload(second, urls_, *cache_, Announcement::On, Verbosity::Quiet, log_), 1)
        << "a file still to fetch counts once per Mendule";
    EXPECT_EQ(console_.Text(), "File: http://h/shared already in cache. No need to download.\n");
}

// Announcement and verbose output are both on and both channels are captured, so the silence comes
// from the empty file list and not from a setting.
TEST_F(MarkFilesForDownloadTest, AnEmptyMenduleMarksAndReportsNothing) {
    testing_support::LogCapture capture({"debug", "critical"});
    EXPECT_EQ(MarkFilesForDownload(Mendule("Empty", {}), urls_, *cache_, Announcement::On,
                                   Verbosity::Verbose, log_),
              0);
    EXPECT_EQ(console_.Text(), "");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(urls_.IsModified());
}

TEST_F(MarkFilesForDownloadTest, APrefetchHashThatIsAPathNeverReachesTheCache) {
    // The item as a careless prefetch reader could hand it over: the extraction reports it
    // and stores nothing, so the Mendule names no file for the marking to look up.
    MenduleRecord mendule = Mendule("Patch", {});
    std::vector<std::string> problems;
    const ActionFileTarget target{
        urls_, 7, "Act", mendule.Files, mendule.ManualFiles, problems, Verbosity::Quiet};
    RecordPrefetchItems({DownloadItem("http://h/a", "5", "sha1:../x", "", ItemWanted::Yes,
                                      ItemIdentity::ByOrdinal, 0, ItemSkipping::No)},
                        UrlReplacement::Replace, target);
    // The problem text has the target's Mendule ID, 7, and the hash without its "sha1:" prefix.
    EXPECT_EQ(problems, std::vector<std::string>{"Mendule ID: 7 URL: http://h/a Hash: ../x"});
    // Had the item reached both the map and the Mendule's files, MakeHashValue would throw
    // InvalidHexDigit here instead of the call returning 0.
    EXPECT_EQ(
        MarkFilesForDownload(mendule, urls_, *cache_, Announcement::On, Verbosity::Quiet, log_), 0);
    EXPECT_TRUE(urls_.Automatic().empty());
    EXPECT_EQ(console_.Text(), "");
}

}  // namespace
