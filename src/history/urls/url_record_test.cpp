/*
 * Checks the state a new UrlRecord starts in and when ReplaceUrl changes the URL and the Dirty
 * flag.
 */
#include "history/urls/url_record.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlRecordTest, ConstructionStartsUsedAndNotFlagged) {
    // Used, DownloadFlag and FromFileList are not constructor arguments; the values expected for
    // them below come from the member defaults.
    const UrlRecord record("http://h/f.exe", "12", "sha256", "ab", RecordChange::Dirty, 5'000'000,
                           DownloadState::Downloaded);
    EXPECT_EQ(record.Url, "http://h/f.exe");
    EXPECT_EQ(record.Size, "12");
    EXPECT_EQ(record.Hash, "ab");
    EXPECT_EQ(record.HashAlgorithm, "sha256");
    EXPECT_EQ(record.DownloadTime, TimeInterval{5'000'000});
    EXPECT_TRUE(record.Downloaded);
    EXPECT_TRUE(record.Used);
    EXPECT_EQ(record.DownloadFlag, "N");
    EXPECT_TRUE(record.Dirty);
    EXPECT_FALSE(record.FromFileList);
}

TEST(UrlRecordTest, ReplaceUrlTakesOnlyADifferentURL) {
    struct Case {
        const char* name;
        const char* replacement;
        const char* expectedUrl;
        bool expectedDirty;
    };
    // The escape %62 stands for the letter b, so "a%20%62" and "a%20b" name the same resource: the
    // old spelling stays and the record remains clean.
    const Case cases[] = {
        {"the same text", "http://h/a%20b", "http://h/a%20b", false},
        {"an escape of the same byte keeps the old text", "http://h/a%20%62", "http://h/a%20b",
         false},
        {"another path", "http://h/c", "http://h/c", true},
        {"another host", "http://g/a%20b", "http://g/a%20b", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Starts clean, so a Dirty flag seen afterwards can come only from ReplaceUrl.
        UrlRecord record("http://h/a%20b", "1", "sha1", "00", RecordChange::Clean, std::nullopt,
                         DownloadState::NotDownloaded);
        record.ReplaceUrl(row.replacement);
        EXPECT_EQ(record.Url, row.expectedUrl);
        EXPECT_EQ(record.Dirty, row.expectedDirty);
    }
}

}  // namespace
