/*
 * Runs CountFiles on two Mendules with the same key lists, to show that the counts start over with
 * each call while the keys add up without repeats.
 */
#include "history/filechecks/mendule_file_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/log_capture.h"

namespace {

TEST(CountFilesTest, CountsReferencesAndCollectsEachKeyOnce) {
    FRUrlMapManager urls;
    // The two records differ only in size and mark, so it takes the size to tell their keys "1:ab"
    // and "2:ab" apart.
    for (const auto& [size, state] : {std::pair{"1", DownloadState::Downloaded},
                                      std::pair{"2", DownloadState::NotDownloaded}}) {
        urls.Store(DownloadKind::Automatic, UrlRecord("http://h/", size, "sha1", "ab",
                                                      RecordChange::Clean, std::nullopt, state));
    }
    urls.Store(DownloadKind::Manual, UrlRecord("http://h/m", "3", "sha1", "ab", RecordChange::Clean,
                                               std::nullopt, DownloadState::Downloaded));
    MenduleRecord first;
    // Size 4 has no record at all; it must still be counted and its key collected.
    first.Files = {{"ab", "1"}, {"ab", "2"}, {"cd", "4"}};
    first.ManualFiles = {{"ab", "3"}};
    MenduleRecord second;
    // Size 3 has only a manual record, marked downloaded, so its key belongs in allKeys but not in
    // downloadedKeys.
    second.Files = {{"ab", "1"}, {"ab", "3"}};

    DistinctTextList allKeys;
    DistinctTextList downloadedKeys;
    std::int32_t files = -1;
    std::int32_t manualFiles = -1;
    testing_support::LogCapture capture({"debug", "critical"});
    CountFiles(first, urls, files, manualFiles, allKeys, downloadedKeys);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(manualFiles, 1);
    CountFiles(second, urls, files, manualFiles, allKeys, downloadedKeys);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(manualFiles, 0);
    // "1:ab" is in both Mendules and keeps its first place.
    EXPECT_EQ(allKeys.Values(), (std::vector<std::string>{"1:ab", "2:ab", "4:cd", "3:ab"}));
    EXPECT_EQ(downloadedKeys.Values(), std::vector<std::string>{"1:ab"})
        << "a manual record's download mark does not count for an automatic file";
    // Nothing is logged even for "4:cd" and "3:ab", which have no automatic record.
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
