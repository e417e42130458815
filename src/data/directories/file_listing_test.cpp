/*
 * Checks folder listing, name patterns, single-entry lookup, time rounding and unique temporary
 * names. Tests that need entries on disk make them in the fixture's scratch directory, then
 * compare what the code under test reports with expected values or with what the standard library
 * and stat see. One test swaps in a counting set of system calls for each loop pass.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/directories/temporary_names.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace fs = std::filesystem;

using testing_support::WriteBytes;

namespace {

// Walks the loop to its end and keeps the names in the order delivered, so the tests check order
// as well as content.
std::vector<std::string> List(const FileLocation& folder, std::string_view pattern) {
    std::vector<std::string> names;
    for (FileLoop loop(folder, pattern); loop.More(); loop.Next())
        names.push_back(loop.GetItem().GetFindData().name);
    return names;
}

class FileListingTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    std::string Path(const std::string& name) const { return scratch_.Join(name); }
    FileLocation At(const std::string& name) const { return FileLocation(scratch_.Join(name)); }
};

TEST_F(FileListingTest, ListsNamesByteWiseAndMatchesPatternsAsWindowsDoes) {
    for (const char* name :
         {"b.txt", "a.txtx", "FerrioResponse", "Z.MND", "a.txt", "\xc3\xa9.txt"}) {
        WriteBytes(Path(name), "x");
    }
    fs::create_directory(Path("sub"));
    // Byte order puts capitals before small letters, and 0xC3, the first byte of the accented
    // name, after both, since the bytes compare as unsigned. The folder sub is listed too: the
    // loop does not filter by kind.
    EXPECT_EQ(List(FileLocation(scratch_.Path().string()), "*.*"),
              (std::vector<std::string>{"FerrioResponse", "Z.MND", "a.txt", "a.txtx", "b.txt",
                                        "sub", "\xc3\xa9.txt"}));
    EXPECT_EQ(List(FileLocation(scratch_.Path().string()), "*.txt"),
              (std::vector<std::string>{"a.txt", "b.txt", "\xc3\xa9.txt"}));
    EXPECT_EQ(List(FileLocation(scratch_.Path().string()), "*.mnd"),
              (std::vector<std::string>{"Z.MND"}));
    EXPECT_EQ(List(FileLocation(scratch_.Path().string()), "?.TXT"),
              (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The last row needs backtracking: in abab the star first takes nothing and ab uses up the pattern
// at index 2, so the star has to widen to two characters before the match reaches the end of the
// name.
TEST_F(FileListingTest, PatternTable) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"x", "*.*", true},       {"a.txt", "*.txt", true}, {"a.txtx", "*.txt", false},
        {"A.TxT", "a.t?t", true}, {"ab", "a*b*", true},     {"abc", "a*d", false},
        {"", "*", true},          {"a.b.c", "*.c", true},   {"abc", "?", false},
        {"abab", "*ab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesNamePattern(c.name, c.pattern), c.matches);
    }
}

TEST_F(FileListingTest, LoopOverAMissingFolderOrAFileHasNoEntries) {
    FileLoop missing(At("missing"));
    EXPECT_FALSE(missing.More());
    // The loop never started, so GetItem throws; merely reaching the end of a started loop would
    // not.
    EXPECT_THROW(missing.GetItem(), FileLoopUninitialized);
    WriteBytes(Path("file"), "x");
    FileLoop file(At("file"));
    EXPECT_FALSE(file.More());
    // The folder holds an entry here, but its name does not match, so the loop starts and ends at
    // once.
    FileLoop empty(FileLocation(scratch_.Path().string()), "*.none");
    EXPECT_FALSE(empty.More());
}

TEST_F(FileListingTest, FileItemFindsEntriesAndSetsModificationTimesAlsoOfReadOnlyFiles) {
    EXPECT_THROW(FileItem(At("missing")), FileItemError);
    FileItem nothing;
    EXPECT_FALSE(nothing.Find(FileLocation()));
    EXPECT_THROW(nothing.CheckFound(), FileItemError);

    WriteBytes(Path("file"), "12345");
    // Mode 0444 takes away the owner's write bit, so setting the time has to clear the read-only
    // state and restore it.
    chmod(Path("file").c_str(), 0444);
    FileItem item(At("file"));
    EXPECT_EQ(item.GetSize(), 5u);
    EXPECT_EQ(item.GetName().GetText(), "file");
    const TimeInterval time = 1'234'567'890'123'456;
    item.SetModificationTime(time);
    // A fresh FileItem reads the time back from the disk; the first one would only return the
    // value it stored.
    EXPECT_EQ(FileItem(At("file")).GetModificationTime(), time);
    struct stat status {};
    stat(Path("file").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

TEST_F(FileListingTest, FileItemLooksAtAPlainEntryOnce) {
    WriteBytes(Path("file"), "x");
    fs::create_directory(Path("folder"));
    for (const char* name : {"file", "folder"}) {
        SCOPED_TRACE(name);
        // Built anew for each name, so the second count does not include the first lookup.
        testing_support::FileCallFaults calls;
        WindowsPlatform::ScopedFileSystemCalls installed(calls);
        FileItem item(At(name));
        EXPECT_EQ(item.IsFolder(), std::string(name) == "folder");
        EXPECT_EQ(calls.calls["LStat"], 1);
    }
}

// The table covers both sides of a two-second step, and -1, which goes down to -2,000,000 and not
// up to 0.
TEST_F(FileListingTest, RoundDownToFatTime) {
    const struct {
        TimeInterval time;
        TimeInterval rounded;
    } cases[] = {
        {0, 0}, {1'999'999, 0}, {2'000'000, 2'000'000}, {3'500'000, 2'000'000}, {-1, -2'000'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(RoundDownToFatTime(c.time), c.rounded);
    }
}

TEST_F(FileListingTest, UniqueTemporaryNames) {
    FileLocation folder(scratch_.Path().string());
    FileLocation file = MakeUniqueTemporaryFile(folder, "corvane");
    // Only the first three letters of the prefix survive, followed by one to four capital hex
    // digits.
    EXPECT_TRUE(std::regex_match(file.GetNameText(), std::regex("cor[0-9A-F]{1,4}\\.TMP")));
    EXPECT_EQ(fs::file_size(file.GetText()), 0u);

    FileLocation first = MakeUniqueTemporaryDirectory(folder, "temp");
    FileLocation second = MakeUniqueTemporaryDirectory(folder, "temp");
    EXPECT_NE(first.GetText(), second.GetText());
    EXPECT_TRUE(fs::is_directory(first.GetText()) && fs::is_empty(first.GetText()));
    EXPECT_TRUE(fs::is_directory(second.GetText()) && fs::is_empty(second.GetText()));

    // The folder out does not exist yet, so the file lands in the scratch directory above it. Once
    // out exists it is used itself, whether it or a path inside it is given.
    FileLocation near = MakeUniqueTemporaryFileNear(At("out/site.arc").GetParent(), "corvane");
    EXPECT_EQ(near.GetParent().GetText(), scratch_.Path().string());
    fs::create_directory(Path("out"));
    EXPECT_EQ(MakeUniqueTemporaryFileNear(At("out"), "x").GetParent().GetText(), Path("out"));
    EXPECT_EQ(MakeUniqueTemporaryFileNear(At("out/site.arc"), "x").GetParent().GetText(),
              Path("out"));

    try {
        MakeUniqueTemporaryFile(At("missing"), "corvane");
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        // 3 is the Windows error code for a path that was not found.
        EXPECT_EQ(error.GetErrorCode(), 3);
    }
    EXPECT_THROW(MakeUniqueTemporaryDirectory(At("missing"), "temp"), DirectoryCreateFailed);
    EXPECT_THROW(MakeUniqueTemporaryFile(FileLocation(), "corvane"), EmptyFileLocationError);
}

}  // namespace
