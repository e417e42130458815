/*
 * Feeds hand-made download items straight to the two recording functions, without parsing a
 * script, and looks at the URL map, the file lists and the problem list afterwards. The first test
 * runs a table of unusable items through both functions and expects the matching problem lines and
 * an untouched map. The second mixes a bad item with a good one and checks the stored record field
 * by field.
 */
#include "history/urlextraction/download_item_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_digests.h"

namespace {

using testing_support::kSha1;

// The statements of parsers other than this one's may hand over anything: each item is
// checked before it touches the URL map, in both forms.
TEST(DownloadItemRecordingTest, UnusableItemsAreReportedInTheirFormAndNeverStored) {
    // One item and the lines expected from each function. The hash is given as algorithm:digest,
    // but the expected lines show the digest alone.
    struct Case {
        const char* name;
        std::string url;
        std::string size;
        std::string hash;
        std::vector<std::string> parsedProblems;
        std::vector<std::string> prefetchProblems;
    };
    // A missing size and a missing hash give the same line, which names no hash. The last row
    // passes a 40-digit SHA-1 digest as sha256, which needs 64 digits: valid hex of even length is
    // not enough, the length must fit the algorithm. Rows with empty lists have negligible URLs
    // and are dropped silently.
    const std::vector<Case> cases = {
        {"no URL",
         "",
         "5",
         "sha1:" + kSha1,
         {"Mendule ID: 9 Action: A1 no URL"},
         {"Mendule ID: 9 no URL"}},
        {"no size",
         "http://h/a",
         "",
         "sha1:" + kSha1,
         {"Mendule ID: 9 Action: A1 URL: http://h/a"},
         {"Mendule ID: 9 URL: http://h/a"}},
        {"no hash",
         "http://h/a",
         "5",
         "",
         {"Mendule ID: 9 Action: A1 URL: http://h/a"},
         {"Mendule ID: 9 URL: http://h/a"}},
        {"no hash, negligible URL", "http://localhost/a", "5", "", {}, {}},
        {"a path for a hash",
         "http://h/a",
         "5",
         "sha1:../x",
         {"Mendule ID: 9 Action: A1 URL: http://h/a Hash: ../x"},
         {"Mendule ID: 9 URL: http://h/a Hash: ../x"}},
        {"a path for a hash, negligible URL", "http://h/a.template", "5", "sha1:../x", {}, {}},
        {"odd length",
         "http://h/a",
         "5",
         "sha1:abc",
         {"Mendule ID: 9 Action: A1 URL: http://h/a Hash: abc"},
         {"Mendule ID: 9 URL: http://h/a Hash: abc"}},
        {"even hex of the wrong length",
         "http://h/a",
         "5",
         "sha256:" + kSha1,
         {"Mendule ID: 9 Action: A1 URL: http://h/a Hash: " + kSha1},
         {"Mendule ID: 9 URL: http://h/a Hash: " + kSha1}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each form gets its own map and lists, so nothing left by the first run can hide a
        // failure of the second.
        for (const bool prefetch : {false, true}) {
            SCOPED_TRACE(prefetch ? "prefetch item" : "parsed statement");
            FRUrlMapManager urls;
            std::vector<TextPair> files;
            std::vector<TextPair> manualFiles;
            std::vector<std::string> problems;
            const ActionFileTarget target{
                urls, 9, "A1", files, manualFiles, problems, Verbosity::Quiet};
            if (prefetch) {
                const std::vector<DownloadItem> items{
                    DownloadItem(row.url, row.size, row.hash, "", ItemWanted::Yes,
                                 ItemIdentity::ByOrdinal, 0, ItemSkipping::No)};
                // Replace is the mode that may change records, so it is the stricter one for
                // showing that a rejected item changes nothing.
                RecordPrefetchItems(items, UrlReplacement::Replace, target);
            } else {
                DownloadItemList items;
                items.AddNameless(row.url, row.size, row.hash);
                RecordDownloadItems(items, target);
            }
            EXPECT_EQ(problems, prefetch ? row.prefetchProblems : row.parsedProblems);
            EXPECT_TRUE(urls.Automatic().empty() && urls.Manual().empty());
            // Recording a file marks the map as modified, so this also shows that recording was
            // never reached.
            EXPECT_FALSE(urls.IsModified());
            EXPECT_TRUE(files.empty() && manualFiles.empty());
        }
    }
}

// The bad item costs one problem line and nothing else. The good one is given with SHA1 in
// capitals and is stored as sha1.
TEST(DownloadItemRecordingTest, UsableItemsAfterAnUnusableOneAreStillRecorded) {
    FRUrlMapManager urls;
    std::vector<TextPair> files;
    std::vector<TextPair> manualFiles;
    std::vector<std::string> problems;
    const ActionFileTarget target{urls, 9, "A1", files, manualFiles, problems, Verbosity::Quiet};
    DownloadItemList items;
    items.AddNameless("http://h/bad", "5", "sha1:../x");
    items.AddNameless("http://h/good", "7", "SHA1:" + kSha1);
    RecordDownloadItems(items, target);
    // A reference holds the hash first and the size second, the reverse of the argument order of
    // Find below.
    EXPECT_EQ(files, (std::vector<TextPair>{{kSha1, "7"}}));
    EXPECT_EQ(problems.size(), 1u);
    // Stops the test on an empty map, before the result of Find is dereferenced.
    ASSERT_EQ(urls.Automatic().size(), 1u);
    const UrlRecord& record = urls.Find("7", kSha1)->second;
    EXPECT_EQ(record.Url, "http://h/good");
    EXPECT_EQ(record.HashAlgorithm, "sha1");
    // Nothing has been fetched for a fresh record, so it is dirty, not downloaded and without a
    // time.
    EXPECT_TRUE(record.Dirty);
    EXPECT_FALSE(record.Downloaded);
    EXPECT_FALSE(record.DownloadTime.has_value());
    EXPECT_TRUE(urls.IsModified());
}

}  // namespace
