#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/directories/file_replacing_data_sink.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_file.h"
#include "data/files/file_writer.h"
#include "data/files/held_entries.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"

using testing_support::FileCallFaults;
using testing_support::kChunkSizes;
using WindowsPlatform::ScopedFileSystemCalls;
namespace fs = std::filesystem;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

using testing_support::EntryNames;

class TemporaryFilesTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    std::string Path(const std::string& name) const { return scratch_.Join(name); }
    FileLocation At(const std::string& name) const { return FileLocation(scratch_.Join(name)); }
    std::vector<std::string> Here() const { return EntryNames(scratch_.Path().string()); }
};

TEST_F(TemporaryFilesTest, TemporaryFileIsMovedOverItsTargetOrLeavesNothing) {
    fs::create_directory(Path("out"));
    {
        TemporaryFile file(At("out/site.arc"));
        EXPECT_EQ(file.GetLocation().GetParent().GetText(), Path("out"));
        FileWriter(file.GetFile(), 0).Write("archive bytes");
        file.MoveTo(At("out/site.arc"), WriteDurability::WorkingFile);
    }
    EXPECT_EQ(ReadBytes(Path("out/site.arc")), "archive bytes");
    EXPECT_EQ(EntryNames(Path("out")), (std::vector<std::string>{"site.arc"}));

    chmod(Path("out/site.arc").c_str(), 0444);
    {
        TemporaryFile file(At("out/site.arc"));
        FileWriter(file.GetFile(), 0).Write("replaced");
        file.MoveTo(At("out/site.arc"), WriteDurability::WorkingFile);
    }
    EXPECT_EQ(ReadBytes(Path("out/site.arc")), "replaced");
    {
        TemporaryFile file(At("out"));
        FileWriter(file.GetFile(), 0).Write("dropped");
    }
    EXPECT_EQ(EntryNames(Path("out")), (std::vector<std::string>{"site.arc"}));
}

TEST_F(TemporaryFilesTest, FailedOpenOfATemporaryFileLeavesNoUniqueFileBehind) {
    FileCallFaults faults;
    faults.Fail("Flock", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    EXPECT_THROW(TemporaryFile(At("target")), FileIOError);
    EXPECT_TRUE(Here().empty());
}

TEST_F(TemporaryFilesTest, SharedTemporaryFileEndsWithItsLastOwner) {
    FileLocation folder(scratch_.Path().string());
    std::optional<SharedTemporaryFile> first(std::in_place, folder);
    std::optional<SharedTemporaryFile> second(std::in_place, folder);
    std::optional<SharedTemporaryFile> third(std::in_place, folder);
    const std::string shared = first->GetLocation().GetText();
    EXPECT_EQ(Here().size(), 3u);

    // Sole owners give up their own files as they take the shared one.
    *second = *first;
    *third = *first;
    EXPECT_EQ(Here().size(), 1u);
    EXPECT_EQ(third->GetLocation().GetText(), shared);
    second.reset();
    first.reset();
    EXPECT_TRUE(fs::exists(shared));
    third.reset();
    EXPECT_TRUE(Here().empty());
}

TEST_F(TemporaryFilesTest, TemporaryDirectoryGoesWithEverythingInItOrLogsWhyNot) {
    FileLocation folder(scratch_.Path().string());
    std::string inside;
    {
        TemporaryDirectoryLocation temporary(folder);
        inside = temporary.GetLocation().GetText();
        EXPECT_EQ(file_support::HeldEntryKindOfName(temporary.GetLocation().GetNameText()),
                  file_support::HeldEntryKind::WorkFolder);
        fs::create_directories(inside + "/a/b");
        WriteBytes(inside + "/a/b/file", "x");
        chmod((inside + "/a/b/file").c_str(), 0444);
    }
    EXPECT_TRUE(Here().empty());

    testing_support::LogCapture log{"debug"};
    FileCallFaults faults;
    {
        faults.Fail("RmDir", {EBUSY, 1, ""});
        ScopedFileSystemCalls installed(faults);
        TemporaryDirectoryLocation temporary(folder);
        inside = temporary.GetLocation().GetText();
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "debug: Unable to delete TemporaryDirectoryLocation " + inside);
}

TEST_F(TemporaryFilesTest, ReplacingSinkReplacesTheTargetWholeOnlyAtFinish) {
    const std::string body(10000, 'n');
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        WriteBytes(Path("target"), "old");
        FileReplacingDataSink sink;
        sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
        sink.Start();
        sink.Receive(body.data(), body.data() + 100);
        EXPECT_EQ(ReadBytes(Path("target")), "old");
        testing_support::FeedInChunks(sink, body, chunk);
        EXPECT_EQ(ReadBytes(Path("target")), body);
        EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));
    }
    FileReplacingDataSink sink;
    sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
    sink.Start();
    sink.Finish();
    EXPECT_EQ(ReadBytes(Path("target")), "");
}

TEST_F(TemporaryFilesTest, ReplacingSinkAbandonedBeforeFinishLeavesTheTargetAndNoTemporaryFile) {
    WriteBytes(Path("target"), "old");
    {
        FileReplacingDataSink sink;
        sink.SetTarget(At("target"), FileLocation(scratch_.Path().string()),
                       WriteDurability::WorkingFile);
        sink.Start();
        sink.Write("partial");
        EXPECT_EQ(Here().size(), 2u);
    }
    EXPECT_EQ(ReadBytes(Path("target")), "old");
    EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));

    FileReplacingDataSink sink;
    sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
    sink.Start();
    sink.Write("partial");
    sink.SetTarget(At("other"), At("other"), WriteDurability::WorkingFile);
    EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));
}

TEST_F(TemporaryFilesTest, ReplacingSinkTriesSixOpensAndLeavesNoUniqueFiles) {
    WriteBytes(Path("target"), "old");
    {
        FileCallFaults faults;
        faults.Fail("Flock", {EIO, 2, ""});
        ScopedFileSystemCalls installed(faults);
        FileReplacingDataSink sink;
        sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
        testing_support::FeedInChunks(sink, "new", 7);
        EXPECT_EQ(faults.calls["Flock"], 3);
    }
    EXPECT_EQ(ReadBytes(Path("target")), "new");
    EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));

    FileCallFaults faults;
    faults.Fail("Flock", {EIO, -1, ""});
    ScopedFileSystemCalls installed(faults);
    FileReplacingDataSink sink;
    sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
    EXPECT_THROW(sink.Start(), FileIOError);
    EXPECT_EQ(faults.calls["Flock"], FileReplacingDataSink::kOpenAttempts);
    EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));
}

TEST_F(TemporaryFilesTest, FailedFinishLeavesTheTargetAndTheCompleteTemporaryFile) {
    WriteBytes(Path("target"), "old");
    FileReplacingDataSink sink;
    sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
    sink.Start();
    sink.Write("complete");
    FileCallFaults faults;
    faults.Fail("Rename", {EIO, 1, ""});
    {
        ScopedFileSystemCalls installed(faults);
        EXPECT_THROW(sink.Finish(), FileMoveError);
    }
    EXPECT_EQ(ReadBytes(Path("target")), "old");
    EXPECT_EQ(ReadBytes(sink.GetTemporaryLocation().GetText()), "complete");
}

TEST_F(TemporaryFilesTest, ReplacingSinkIntoAMissingFolderNamesTheFileItCouldNotWrite) {
    FileReplacingDataSink sink;
    sink.SetTarget(At("absent/list.txt"), At("absent/list.txt"), WriteDurability::SurvivesCrash);
    try {
        sink.Start();
        ADD_FAILURE() << "started without a folder";
    } catch (const DirectoryNotFoundError& error) {
        EXPECT_EQ(error.GetFirstPath(), Path("absent/list.txt"));
        EXPECT_EQ(error.GetErrorCode(), 3u);
        EXPECT_EQ(std::string(error.GetMessageText()),
                  "File error \"class DirectoryNotFoundError\" on \"" + Path("absent/list.txt") +
                      "\" : \"Windows Error 0x3: The system cannot find the path specified.\"");
    }
    EXPECT_TRUE(Here().empty());
}

// A file the user keeps (a list shared through a link, its mode chosen) is replaced where
// the links lead, keeping its mode; the plain replacement replaces the name itself.
TEST_F(TemporaryFilesTest, ReplacingTheLinkedFileKeepsTheLinksAndTheMode) {
    struct Case {
        const char* name;
        std::string link;  // what "list" links to; none when empty
        std::string file;  // where the new text must end up
    };
    const Case cases[] = {
        {"a plain file", "", "list"},
        {"an absolute link into another folder", Path("shared/list"), "shared/list"},
        {"a relative link to a link", "shared/hop", "shared/list"},
    };
    fs::create_directory(Path("shared"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove(Path("list"));
        fs::remove(Path("shared/hop"));
        WriteBytes(Path(row.file), "old");
        if (!row.link.empty()) {
            fs::create_symlink("list", Path("shared/hop"));
            fs::create_symlink(row.link, Path("list"));
        }
        fs::permissions(Path(row.file), fs::perms(0640));
        ReplaceFileWithText(At("list"), "new", ReplacedTarget::LinkedFileKeepingMode);
        EXPECT_EQ(ReadBytes(Path(row.file)), "new");
        EXPECT_EQ(fs::is_symlink(Path("list")), !row.link.empty());
        EXPECT_EQ(fs::status(Path(row.file)).permissions(), fs::perms(0640));
        EXPECT_EQ(Here(), (std::vector<std::string>{"list", "shared"}));
        EXPECT_EQ(EntryNames(Path("shared")).size(), row.link.empty() ? 0u : 2u)
            << "no temporary file left";
    }
    // A link that leads nowhere yet: the file is made where it leads.
    fs::remove(Path("shared/list"));
    ReplaceFileWithText(At("list"), "made", ReplacedTarget::LinkedFileKeepingMode);
    EXPECT_EQ(ReadBytes(Path("shared/list")), "made");
    EXPECT_TRUE(fs::is_symlink(Path("list")));

    ReplaceFileWithText(At("list"), "plain");
    EXPECT_FALSE(fs::is_symlink(Path("list"))) << "the name itself is replaced";
    EXPECT_EQ(ReadBytes(Path("shared/list")), "made");
}

}  // namespace
