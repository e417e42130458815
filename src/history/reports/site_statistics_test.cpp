/*
 * Checks the counts for one site against a table of Mendule lists. The URL map is filled once,
 * with one new and one downloaded record, and each row builds its own site, so no row affects the
 * next.
 */
#include "history/reports/site_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"

namespace {

using namespace filechecks_testing;

class SiteStatisticsTest : public FileChecksTest {};

TEST_F(SiteStatisticsTest, CountFilesOverMendulesAndDistinctKeysOnce) {
    AddUrl(DownloadKind::Automatic, "http://h/new", "2", "sha256", kSha256B);
    AddUrl(DownloadKind::Automatic, "http://h/done", "3", "sha1", kSha1B,
           DownloadState::Downloaded);
    // Only the download mark counts as cached, not the cache folder.
    CacheFile("b", kSha1B, kSha256B);

    struct Case {
        const char* name;
        std::vector<MenduleRecord> mendules;
        // The numbers stand in field order: mendules, files, unique, manual, cached.
        SiteStatistics expected;
    };
    // In the third row the files add up to 2 + 1 = 3 with 2 distinct keys, one of them downloaded.
    // In the last row the manual files add up to 2 + 1 = 3, and their keys do not enter the unique
    // count, which stays 1.
    const std::vector<Case> cases = {
        {"no Mendules", {}, {0, 0, 0, 0, 0}},
        {"two Mendules naming the same file",
         {Mendule("M", {{kSha256B, "2"}}), Mendule("M", {{kSha256B, "2"}})},
         {2, 2, 1, 0, 0}},
        {"a downloaded file named twice is cached once",
         {Mendule("M", {{kSha1B, "3"}, {kSha256B, "2"}}), Mendule("M", {{kSha1B, "3"}})},
         {2, 3, 2, 0, 1}},
        {"a file without a URL record counts but is not cached",
         {Mendule("M", {{kSha1A, "9"}, {kSha1A, "9"}})},
         {1, 2, 1, 0, 0}},
        {"manual files are summed whatever their keys",
         {Mendule("M", {}, {{kSha1A, "1"}, {kSha1A, "1"}}),
          Mendule("M", {{kSha1B, "3"}}, {{kSha1B, "3"}})},
         {2, 1, 1, 3, 1}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SiteRecord site;
        site.mendules = row.mendules;
        const SiteStatistics counts = GetStatistics(site, urls_);
        EXPECT_EQ(counts.mendules, row.expected.mendules);
        EXPECT_EQ(counts.files, row.expected.files);
        EXPECT_EQ(counts.unique, row.expected.unique);
        EXPECT_EQ(counts.manual, row.expected.manual);
        EXPECT_EQ(counts.cached, row.expected.cached);
    }
}

}  // namespace
