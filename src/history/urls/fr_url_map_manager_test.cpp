#include "history/urls/fr_url_map_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "history/urls/mark_used_urls.h"
#include "testing/log_capture.h"

namespace {

UrlRecord MakeRecord(std::string_view size, std::string_view hash,
                     std::string_view url = "http://h/f") {
    return UrlRecord(url, size, "sha1", hash, RecordChange::Clean, std::nullopt,
                     DownloadState::NotDownloaded);
}

std::vector<std::string> KeysOf(const UrlMap& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

TEST(FRUrlMapManagerTest, KeysAreSizeAndHashInByteOrder) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, MakeRecord("10", "b"));
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "\xC3\xA9"));
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "a"));
    urls.Store(DownloadKind::Manual, MakeRecord("1", "a"));
    // Unsigned bytes: ":" sorts after "0", and a lead byte of 128 or more after ASCII.
    EXPECT_EQ(KeysOf(urls.Automatic()), (std::vector<std::string>{"10:b", "1:a", "1:\xC3\xA9"}));
    EXPECT_EQ(KeysOf(urls.Manual()), std::vector<std::string>{"M:1:a"});

    EXPECT_EQ(urls.Find("1", "a")->second.Hash, "a");
    EXPECT_EQ(urls.Find("1", "b"), urls.Automatic().end());
    EXPECT_EQ(urls.Find("1:a", ""), urls.Automatic().end());
    EXPECT_EQ(urls.FindManual("1", "a")->first, "M:1:a");
    EXPECT_EQ(urls.FindManual("10", "b"), urls.Manual().end());
    EXPECT_FALSE(urls.IsModified());
}

TEST(FRUrlMapManagerTest, StoringUnderAKeyReplacesItsRecord) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "a", "http://first/"));
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "a", "http://second/"));
    ASSERT_EQ(urls.Automatic().size(), 1u);
    EXPECT_EQ(urls.Find("1", "a")->second.Url, "http://second/");
}

TEST(FRUrlMapManagerTest, ClearUsedMarksClearsBothMapsAndSetsModified) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "a"));
    urls.Store(DownloadKind::Manual, MakeRecord("2", "b"));
    urls.ClearUsedMarks();
    EXPECT_FALSE(urls.Find("1", "a")->second.Used);
    EXPECT_FALSE(urls.FindManual("2", "b")->second.Used);
    EXPECT_TRUE(urls.IsModified());
}

TEST(FRUrlMapManagerTest, MarkUsedUrlsLooksEachListUpInItsOwnMap) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, MakeRecord("1", "a"));
    urls.Store(DownloadKind::Automatic, MakeRecord("2", "b"));
    urls.Store(DownloadKind::Manual, MakeRecord("3", "c"));
    urls.Store(DownloadKind::Manual, MakeRecord("1", "a"));
    urls.ClearUsedMarks();

    MenduleRecord mendule;
    // (hash, size) pairs; "b"/"2" is automatic, so as a manual file it is not found.
    mendule.Files = {{"a", "1"}, {"missing", "9"}, {"c", "3"}};
    mendule.ManualFiles = {{"b", "2"}, {"c", "3"}};
    EXPECT_EQ(MarkUsedUrls(mendule, urls), 2);
    EXPECT_TRUE(urls.Find("1", "a")->second.Used);
    EXPECT_FALSE(urls.Find("2", "b")->second.Used);
    EXPECT_TRUE(urls.FindManual("3", "c")->second.Used);
    EXPECT_FALSE(urls.FindManual("1", "a")->second.Used);

    EXPECT_EQ(MarkUsedUrls(MenduleRecord{}, urls), 0);
}

TEST(FRUrlMapManagerTest, DownloadTotalsCountFlaggedAutomaticFiles) {
    struct File {
        const char* size;
        const char* flag;
    };
    struct Case {
        const char* name;
        std::vector<File> automatic;
        std::vector<File> manual;
        DownloadTotals expected;
        std::vector<std::string> invalidSizes;
    };
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {"an empty map", {}, {}, {0, 0}, {}},
        {"only \"Y\" counts", {{"5", "Y"}, {"7", "N"}, {"11", "y"}}, {}, {1, 5}, {}},
        {"manual files never count", {{"5", "Y"}}, {{"100", "Y"}}, {1, 5}, {}},
        {"an invalid size counts the file as 0 bytes",
         {{"12a", "Y"}, {"", "Y"}, {"18446744073709551616", "Y"}, {"3", "Y"}},
         {},
         {4, 3},
         {"12a", "", "18446744073709551616"}},
        {"the largest size", {{"18446744073709551615", "Y"}}, {}, {1, most}, {}},
        {"a sum past 64 bits stays at the largest value",
         {{"18446744073709551615", "Y"}, {"1", "Y"}},
         {},
         {2, most},
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FRUrlMapManager urls;
        int serial = 0;
        const auto add = [&](DownloadKind kind, const File& file) {
            UrlRecord record = MakeRecord(file.size, "h" + std::to_string(serial),
                                          "http://h/" + std::to_string(serial));
            ++serial;
            record.DownloadFlag = file.flag;
            urls.Store(kind, record);
        };
        for (const File& file : row.automatic) add(DownloadKind::Automatic, file);
        for (const File& file : row.manual) add(DownloadKind::Manual, file);

        testing_support::LogCapture log({"critical"});
        const DownloadTotals totals = urls.GetDownloadTotals();
        EXPECT_EQ(totals.files, row.expected.files);
        EXPECT_EQ(totals.bytes, row.expected.bytes);

        std::vector<std::string> expectedLines;
        for (const auto& entry : urls.Automatic()) {
            const UrlRecord& record = entry.second;
            for (const std::string& invalid : row.invalidSizes) {
                if (record.Size != invalid) continue;
                expectedLines.push_back("critical: FrUrlManager Url: " + record.Url +
                                        " has invalid size " + invalid);
                expectedLines.push_back("critical: ERROR: Url: " + record.Url +
                                        " has invalid size " + invalid);
            }
        }
        EXPECT_EQ(log.Lines(), expectedLines);
    }
}

}  // namespace
