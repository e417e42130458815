#include "history/filelists/file_list_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/filelists/file_lists_test_support.h"

namespace {

using namespace filechecks_testing;
using namespace filelists_testing;

TEST(FileListEntryKeyTest, PadsTheMenduleIdToNineDigitsAndAppendsTheHash) {
    struct Case {
        const char* name;
        std::uint32_t id;
        std::string expected;
    };
    const Case cases[] = {
        {"zero", 0, "Patches:000000000ab12"},
        {"short", 4711, "Patches:000004711ab12"},
        {"nine digits", 999'999'999, "Patches:999999999ab12"},
        {"ten digits", 1'000'000'000, "Patches:1000000000ab12"},
        {"largest", 4'294'967'295u, "Patches:4294967295ab12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileListEntryKey("Patches", c.id, "ab12"), c.expected);
    }
}

// One line per entry as "siteId menduleId size hash algorithm url", in key order.
std::vector<std::string> Describe(const FileListEntries& entries) {
    std::vector<std::string> lines;
    for (const auto& [key, record] : entries.records) {
        lines.push_back(std::to_string(record.siteId) + " " + std::to_string(record.menduleId) +
                        " " + record.size + " " + record.hash + " " + record.hashAlgorithm + " " +
                        record.url);
    }
    return lines;
}

// Site "Patches" (A): Mendule 7 references file a twice and the unknown file c, Mendule
// 5 references file a too, Mendule 9 is dropped by the severity filter. Site "Gathered"
// (G) has no content flag. Site "Ready" (D) shares file b with a manual file.
class FileListEntriesTest : public FileListsTest {
protected:
    void SetUp() override {
        AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
        AddUrl(DownloadKind::Automatic, "http://h/b", "20", "sha256", kSha256B);
        AddUrl(DownloadKind::Manual, "http://h/M/b", "20", "sha256", kSha256B);
        SiteRecord& patches = AddSite("https://a.test/patches", "Patches", "A", 2);
        AddMendule(patches, 7, {{kSha1A, "10"}, {kSha1B, "30"}, {kSha1A, "10"}});
        AddMendule(patches, 5, {{kSha1A, "10"}});
        AddMendule(patches, 9, {{kSha256B, "20"}}).Severity = std::string("Low");
        AddMendule(AddSite("https://b.test/gathered", "Gathered", "G", 3), 1, {{kSha1A, "10"}});
        AddMendule(AddSite("https://c.test/ready", "Ready", "D", 4), 3, {{kSha256B, "20"}},
                   {{kSha256B, "20"}, {kSha1A, "10"}});
        MenduleFilter filter;
        filter.SetSeverities("Critical");
        holder_.SetFilter(&filter);
    }
};

TEST_F(FileListEntriesTest, AutomaticEntriesComeFromSelectedMendulesOfContentSites) {
    const FileListEntries entries = CollectFileListEntries(holder_, urls_, DownloadKind::Automatic);

    EXPECT_EQ(Describe(entries), (std::vector<std::string>{
                                     "2 5 10 " + kSha1A + " sha1 http://h/a",
                                     "2 7 10 " + kSha1A + " sha1 http://h/a",
                                     "4 3 20 " + kSha256B + " sha256 http://h/b",
                                 }));
    // The support site has a content flag too; the site without one is not named.
    EXPECT_EQ(entries.siteNames, (std::map<std::uint32_t, std::string>{
                                     {1, "CVN Support"}, {2, "Patches"}, {4, "Ready"}}));
}

TEST_F(FileListEntriesTest, ManualEntriesComeFromTheManualMap) {
    const FileListEntries entries = CollectFileListEntries(holder_, urls_, DownloadKind::Manual);

    EXPECT_EQ(Describe(entries),
              (std::vector<std::string>{"4 3 20 " + kSha256B + " sha256 http://h/M/b"}));
}

}  // namespace
