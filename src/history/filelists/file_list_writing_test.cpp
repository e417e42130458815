#include "history/filelists/file_list_writing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "history/filelists/file_lists_test_support.h"
#include "testing/file_bytes.h"

namespace {

using namespace filechecks_testing;
using namespace filelists_testing;

// Site "Patches" (URL order first, name order second) holds Mendules whose IDs sort as
// text once they have ten digits; site "Archive" comes first by name. Both reference
// file a; Patches also the manual file b.
class FileListWritingTest : public FileListsTest {
protected:
    void SetUp() override {
        AddUrl(DownloadKind::Automatic, "http://h/a.exe", "1024", "sha1", kSha1A);
        AddUrl(DownloadKind::Automatic, "http://h/b.msi", "4294967296", "sha256", kSha256B);
        AddUrl(DownloadKind::Manual, "http://h/M/b.msi", "4294967296", "sha256", kSha256B);
        SiteRecord& patches = AddSite("https://a.test/patches", "Patches", "A", 2);
        AddMendule(patches, 200'000'000, {{kSha1A, "1024"}});
        AddMendule(patches, 1'000'000'000, {{kSha256B, "4294967296"}, {kSha1A, "1024"}},
                   {{kSha256B, "4294967296"}});
        AddMendule(patches, 99'999'999, {{kSha1A, "1024"}});
        AddMendule(AddSite("https://z.test/archive", "Archive", "R", 3), 4711, {{kSha1A, "1024"}},
                   {{kSha256B, "4294967296"}});
    }

    std::string ListText() const { return testing_support::ReadBytes(ListPath().GetText()); }
};

TEST_F(FileListWritingTest, FileListHasTheHeaderAndOneLinePerEntryInKeyOrder) {
    ASSERT_TRUE(WriteFileList(holder_, urls_, ListPath()));

    const std::string a = "::url=http://h/a.exe::size=1024::hash=" + kSha1A + "::hashtype=sha1";
    const std::string b =
        "::url=http://h/b.msi::size=4294967296::hash=" + kSha256B + "::hashtype=sha256";
    std::string expected;
    for (const std::string& line : {
             std::string("# Y: Download file,  N: Ignore file."),
             "Y::site=Archive::menduleid=4711" + a,
             "Y::site=Patches::menduleid=99999999" + a,
             "Y::site=Patches::menduleid=1000000000" + a,
             "Y::site=Patches::menduleid=1000000000" + b,
             "Y::site=Patches::menduleid=200000000" + a,
         }) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(ListText(), expected);
}

TEST_F(FileListWritingTest, ManualListHasOneLinePerManualEntryAndNoHeader) {
    ASSERT_TRUE(WriteManualList(holder_, urls_, ListPath()));

    const std::string b =
        ", url=http://h/M/b.msi, size=4294967296, hash=" + kSha256B + ", hashAlgorithm=sha256\r\n";
    EXPECT_EQ(ListText(),
              "site=Archive, menduleid=4711" + b + "site=Patches, menduleid=1000000000" + b);
}

TEST_F(FileListWritingTest, ListsReplaceAnOlderLongerFileWhole) {
    testing_support::WriteBytes(ListPath().GetText(), std::string(10'000, '~'));

    ASSERT_TRUE(WriteManualList(holder_, urls_, ListPath()));

    EXPECT_EQ(ListText().find('~'), std::string::npos);
    testing_support::WriteBytes(ListPath().GetText(), std::string(10'000, '~'));
    ASSERT_TRUE(WriteFileList(holder_, urls_, ListPath()));
    EXPECT_EQ(ListText().find('~'), std::string::npos);
    // Only the list is left in the folder: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(listFolder_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// With nothing to list (here no URL record; the entry tests show the other ways), the
// file list leaves an existing file alone while the manual list removes it.
TEST_F(FileListWritingTest, NothingToListWritesNoFile) {
    struct Case {
        const char* name;
        bool (*write)(const FRSiteMapHolder&, const FRUrlMapManager&, const FileLocation&);
        bool oldFileKept;
    };
    const Case cases[] = {
        {"file list", WriteFileList, true},
        {"manual list", WriteManualList, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::WriteBytes(ListPath().GetText(), "old");
        FRUrlMapManager emptyUrls;
        EXPECT_FALSE(c.write(holder_, emptyUrls, ListPath()));
        EXPECT_EQ(std::filesystem::exists(ListPath().GetText()), c.oldFileKept);
    }
}

}  // namespace
