/*
 * Runs the deletes, copies, moves, retries and folder queries on real entries in a scratch
 * directory and checks both the outcome and what is left on disk. Failures are staged with
 * FileCallFaults, which makes a named system call fail with a chosen errno and also counts calls
 * and records waits; it takes effect only while a ScopedFileSystemCalls holds it.
 * RecordingRetryLog turns the retry reports into text that a test compares whole. Expected error
 * codes are the Windows ones that the errno values are mapped to.
 */
#include "data/directories/file_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/directories/directory_operations.h"
#include "data/directories/file_retry.h"
#include "data/files/file_attributes.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using testing_support::FileCallFaults;
using WindowsPlatform::ScopedFileSystemCalls;
namespace fs = std::filesystem;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

using testing_support::EntryNames;

// Takes the write bit from everyone, the owner's included, which is the bit IsReadOnly looks at.
void MakeReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }

// Looks at the entry itself, not through a link. A missing entry gives false, so a test that
// expects true also proves that the entry exists.
bool IsReadOnly(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

// Joins all reports into one string, each closed by a semicolon, so one comparison shows their
// order, their number and any that should not be there. A move gives "success ForceMoveFile source
// target 3;", while an operation on one location passes a null second and leaves that name out.
struct RecordingRetryLog : FileRetryLog {
    void OnRetrySuccess(std::string_view operation, const FileLocation& first,
                        const FileLocation* second, int attempts) override {
        record += "success " + std::string(operation) + " " + first.GetName().GetText() +
                  (second ? " " + second->GetName().GetText() : "") + " " +
                  std::to_string(attempts) + ";";
    }
    void OnRetryFailure(std::string_view operation, const FileLocation& first,
                        const FileLocation* second, int attempts) override {
        record += "failure " + std::string(operation) + " " + first.GetName().GetText() +
                  (second ? " " + second->GetName().GetText() : "") + " " +
                  std::to_string(attempts) + ";";
    }
    std::string record;
};

// Plain numbers let the expected waits be written as a simple list such as {40, 80}.
std::vector<long> Millis(const std::vector<std::chrono::milliseconds>& sleeps) {
    std::vector<long> result;
    for (auto sleep : sleeps) result.push_back(static_cast<long>(sleep.count()));
    return result;
}

// GoogleTest builds a new fixture for each test, so each starts with a scratch directory of its
// own. Path gives the text for the standard library's calls and At the same place as a
// FileLocation.
class FileOperationsTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    std::string Path(const std::string& name) const { return scratch_.Join(name); }
    FileLocation At(const std::string& name) const { return FileLocation(scratch_.Join(name)); }
};

TEST_F(FileOperationsTest, DeleteTreeRemovesReadOnlyEntriesAndNeverFollowsALinkOutOfTheTree) {
    fs::create_directories(Path("outside/keep"));
    WriteBytes(Path("outside/keep/precious"), "must survive");
    fs::create_directories(Path("tree/sub/deeper"));
    WriteBytes(Path("tree/a.txt"), "a");
    WriteBytes(Path("tree/sub/deeper/b"), "b");
    WriteBytes(Path("tree/sub/FerrioResponse"), "c");
    MakeReadOnly(Path("tree/a.txt"));
    MakeReadOnly(Path("tree/sub/deeper/b"));
    // Last of the changes to this folder: without its write bit an ordinary user can neither add
    // nor remove entries there, so DeleteTree has to restore the bit before it can delete "b".
    chmod(Path("tree/sub/deeper").c_str(), 0555);
    // One link leads to a folder and one to a file. Following either would reach "precious", which
    // is checked after the tree is gone.
    fs::create_directory_symlink(Path("outside/keep"), Path("tree/sub/link-to-folder"));
    fs::create_symlink(Path("outside/keep/precious"), Path("tree/link-to-file"));

    DeleteTree(At("tree"));
    // symlink_status does not follow links, so even a dangling link left under this name would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("tree"))));
    EXPECT_EQ(ReadBytes(Path("outside/keep/precious")), "must survive");
    EXPECT_FALSE(IsReadOnly(Path("outside/keep/precious")));
}

TEST_F(FileOperationsTest, DeleteTreeOfAFileOrNothing) {
    WriteBytes(Path("file"), "x");
    EXPECT_THROW(DeleteTree(At("file")), DirectoryNotFoundError);
    // The IfExists form forgives only a missing entry; a file in the folder's place is an error
    // for both.
    EXPECT_THROW(DeleteTreeIfExists(At("file")), DirectoryNotFoundError);
    EXPECT_THROW(DeleteTree(At("missing")), DirectoryNotFoundError);
    // Needs no expectation: an exception leaving the test body fails the test.
    DeleteTreeIfExists(At("missing"));
    EXPECT_THROW(DeleteTree(FileLocation()), EmptyFileLocationError);
}

TEST_F(FileOperationsTest, DeleteIfExistsTakesFilesAndEmptyFoldersOnly) {
    DeleteIfExists(At("missing"));
    WriteBytes(Path("readonly"), "x");
    MakeReadOnly(Path("readonly"));
    DeleteIfExists(At("readonly"));
    EXPECT_FALSE(fs::exists(Path("readonly")));

    fs::create_directories(Path("full/inner"));
    try {
        DeleteIfExists(At("full"));
        FAIL() << "a folder with contents was deleted";
    } catch (const FileIOError& error) {
        // 145 is ERROR_DIR_NOT_EMPTY: the folder still holds "inner".
        EXPECT_EQ(error.GetErrorCode(), 145u);
        EXPECT_EQ(error.GetFirstPath(), Path("full"));
    }
    DeleteIfExists(At("full/inner"));
    EXPECT_FALSE(fs::exists(Path("full/inner")));
    // "full" is empty by now, so DeleteIfExists would take it; DeleteFileChecked refuses it for
    // being a folder.
    EXPECT_THROW(DeleteFileChecked(At("full")), FileNotFoundError);
    EXPECT_THROW(DeleteFileChecked(At("missing")), FileNotFoundError);
}

TEST_F(FileOperationsTest, ForceMoveFileSucceedsOnTheThirdAttemptAfterTwoFailures) {
    WriteBytes(Path("source"), "moved");
    FileCallFaults faults;
    // The first two renames of "source" fail with EBUSY and the third goes through. That makes
    // three attempts with two waits between them, 40 and then 80 milliseconds.
    faults.Fail("Rename", {EBUSY, 2, "source"});
    ScopedFileSystemCalls installed(faults);
    RecordingRetryLog log;
    ForceMoveFile(At("source"), At("target"), log);
    EXPECT_EQ(ReadBytes(Path("target")), "moved");
    EXPECT_EQ(Millis(faults.sleeps), (std::vector<long>{40, 80}));
    EXPECT_EQ(log.record, "success ForceMoveFile source target 3;");
}

TEST_F(FileOperationsTest, ForceNonexistenceGivesUpAfterNineAttemptsWithTheLastError) {
    WriteBytes(Path("locked"), "x");
    FileCallFaults faults;
    // A count of -1 makes the call fail every time, so the retries run out.
    faults.Fail("Unlink", {EBUSY, -1, "locked"});
    ScopedFileSystemCalls installed(faults);
    RecordingRetryLog log;
    try {
        ForceNonexistence(At("locked"), log);
        FAIL() << "no exception";
    } catch (const FileIOError& error) {
        // EBUSY arrives as 32, ERROR_SHARING_VIOLATION, and the error of the last attempt is the
        // one that passes on.
        EXPECT_EQ(error.GetErrorCode(), 32u);
    }
    EXPECT_EQ(faults.calls["Unlink"], 9);
    // Nine attempts have eight waits between them, each twice the one before: 40 doubled seven
    // times is 5120, and together they make 10200 milliseconds. No wait follows the last attempt.
    EXPECT_EQ(Millis(faults.sleeps), (std::vector<long>{40, 80, 160, 320, 640, 1280, 2560, 5120}));
    EXPECT_EQ(log.record, "failure ForceNonexistence locked 9;");
}

TEST_F(FileOperationsTest, EmptyLocationIsRefusedAtOnceWithoutRetry) {
    WriteBytes(Path("source"), "x");
    FileCallFaults faults;
    ScopedFileSystemCalls installed(faults);
    RecordingRetryLog log;
    // Waiting cannot mend an empty location, so the error passes on at once, with no wait and no
    // report to the log. The LStat count of 0 shows that it is refused before the file system is
    // asked, although "source" exists.
    EXPECT_THROW(ForceMoveFile(At("source"), FileLocation(), log), EmptyFileLocationError);
    EXPECT_THROW(ForceNonexistence(FileLocation(), log), EmptyFileLocationError);
    EXPECT_TRUE(faults.sleeps.empty());
    EXPECT_EQ(log.record, "");
    EXPECT_EQ(faults.calls["LStat"], 0);
}

TEST_F(FileOperationsTest, CopyReplacesAReadOnlyTargetWhole) {
    WriteBytes(Path("source"), "new contents");
    WriteBytes(Path("target"), "old");
    MakeReadOnly(Path("target"));
    CopyFileReplacing(At("source"), At("target"));
    EXPECT_EQ(ReadBytes(Path("target")), "new contents");
    // The listing holds exactly these two names, so the copy's temporary file is gone as well.
    EXPECT_EQ(EntryNames(scratch_.Path().string()), (std::vector<std::string>{"source", "target"}));
}

TEST_F(FileOperationsTest, FailedCopyLeavesTheTargetAndNoTemporaryFile) {
    WriteBytes(Path("source"), std::string(200000, 's'));
    WriteBytes(Path("target"), "old contents");
    FileCallFaults faults;
    // The first write fails as on a full disk, which is reported as 112, ERROR_DISK_FULL, with
    // both paths.
    faults.Fail("PWrite", {ENOSPC, 1, ""});
    {
        // The faults are installed for this copy alone; the second half of the test runs on the
        // real calls.
        ScopedFileSystemCalls installed(faults);
        try {
            CopyFileReplacing(At("source"), At("target"));
            FAIL() << "no exception";
        } catch (const FileCopyError& error) {
            EXPECT_EQ(error.GetErrorCode(), 112u);
            EXPECT_EQ(error.GetFirstPath(), Path("source"));
            EXPECT_EQ(error.GetSecondPath(), Path("target"));
        }
    }
    EXPECT_EQ(ReadBytes(Path("target")), "old contents");
    EXPECT_EQ(EntryNames(scratch_.Path().string()), (std::vector<std::string>{"source", "target"}));

    // A missing source is found before anything is written and has its own exception, which names
    // the source and not the target.
    try {
        CopyFileReplacing(At("missing"), At("target"));
        FAIL() << "no exception";
    } catch (const FileNotFoundError& error) {
        EXPECT_EQ(error.GetErrorCode(), 2u);
        EXPECT_EQ(error.GetFirstPath(), Path("missing"));
    }
    EXPECT_EQ(ReadBytes(Path("target")), "old contents");
}

TEST_F(FileOperationsTest, MovesRefuseOrReplaceTargetsByKind) {
    WriteBytes(Path("source"), "s");
    WriteBytes(Path("existing"), "e");
    fs::create_directory(Path("folder"));
    EXPECT_THROW(MoveFileChecked(At("source"), At("existing")), FileFoundError);
    try {
        MoveFileReplacing(At("source"), At("folder"));
        FAIL() << "no exception";
    } catch (const DirectoryFoundError& error) {
        // The folder is named although it is the target and the file was the first argument.
        EXPECT_EQ(error.GetFirstPath(), Path("folder"));
    }
    EXPECT_THROW(MoveFileChecked(At("missing"), At("other")), FileNotFoundError);

    // Both are read-only: the target's flag must not block the replacement, and the source's flag
    // must survive it.
    MakeReadOnly(Path("source"));
    MakeReadOnly(Path("existing"));
    MoveFileReplacing(At("source"), At("existing"));
    EXPECT_EQ(ReadBytes(Path("existing")), "s");
    // A rename keeps the mode of the entry it moves, so the result is read-only because "source"
    // was.
    EXPECT_TRUE(IsReadOnly(Path("existing")));
    EXPECT_FALSE(fs::exists(Path("source")));
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenDeletesTheSource) {
    WriteBytes(Path("source"), "across");
    FileCallFaults faults;
    // Only the first rename of "source" reports another file system. The copy can still rename its
    // temporary file to the target, after which the source is unlinked.
    faults.Fail("Rename", {EXDEV, 1, "source"});
    ScopedFileSystemCalls installed(faults);
    MoveFileChecked(At("source"), At("target"));
    EXPECT_EQ(ReadBytes(Path("target")), "across");
    EXPECT_EQ(EntryNames(scratch_.Path().string()), (std::vector<std::string>{"target"}));
}

// The one-call moves end as the checked moves they stand for, whether or not the name was
// free and whether or not the file system can rename without replacing.
TEST_F(FileOperationsTest, MovesToAFreeNameEndAsTheMovesTheyStandFor) {
    using Move = void (*)(const FileLocation&, const FileLocation&);
    // One row of the table: a move, the target it is aimed at, whether the one-call rename works,
    // and how the move must end.
    struct Case {
        const char* name;
        Move move;
        const char* target;    // "existing" holds "e", "folder" is an empty folder
        bool renameNoReplace;  // false: the file system refuses it (EINVAL)
        const char* outcome;   // "moved", or the exception's class
    };
    // In "replacing, taken" the one-call rename refuses "existing", the fallback then replaces it,
    // and the row ends as "moved" with "s" in the target. The same row without the call must end
    // no differently.
    const Case cases[] = {
        {"checked, free", &MoveToFreeNameChecked, "free", true, "moved"},
        {"checked, taken", &MoveToFreeNameChecked, "existing", true, "FileFoundError"},
        {"checked, no such call", &MoveToFreeNameChecked, "free", false, "moved"},
        {"replacing, free", &MoveToFreeNameReplacing, "free", true, "moved"},
        {"replacing, taken", &MoveToFreeNameReplacing, "existing", true, "moved"},
        {"replacing, taken, no such call", &MoveToFreeNameReplacing, "existing", false, "moved"},
        {"replacing a folder", &MoveToFreeNameReplacing, "folder", true, "DirectoryFoundError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have moved "source" or replaced "existing", so each case builds its
        // entries anew.
        fs::remove_all(scratch_.Path());
        fs::create_directory(scratch_.Path());
        WriteBytes(Path("source"), "s");
        WriteBytes(Path("existing"), "e");
        fs::create_directory(Path("folder"));
        FileCallFaults calls;
        if (!c.renameNoReplace) calls.Fail("RenameNoReplace", {EINVAL, -1, ""});
        ScopedFileSystemCalls installed(calls);
        std::string outcome = "moved";
        // Just the two exceptions that the table names are caught; another one ends the test as a
        // failure.
        try {
            c.move(At("source"), At(c.target));
        } catch (const DirectoryFoundError&) {
            outcome = "DirectoryFoundError";
        } catch (const FileFoundError&) {
            outcome = "FileFoundError";
        }
        EXPECT_EQ(outcome, c.outcome);
        // One try in each case, also when it fails: the fallback uses the ordinary rename.
        EXPECT_EQ(calls.calls["RenameNoReplace"], 1);
        if (outcome == "moved") {
            EXPECT_EQ(ReadBytes(Path(c.target)), "s");
            EXPECT_FALSE(fs::exists(Path("source")));
        } else {
            EXPECT_EQ(ReadBytes(Path("source")), "s");
        }
        // Where the single call succeeds, no attributes may be read, which is the saving these
        // moves exist for.
        if (std::string(c.target) == "free" && c.renameNoReplace) {
            EXPECT_EQ(calls.calls["LStat"], 0) << "a free name needs no look at the entries";
        }
    }
    // The last case left the name "free" unused, so the missing source alone makes this move fail,
    // and the fallback finds the reason.
    EXPECT_THROW(MoveToFreeNameReplacing(At("missing"), At("free")), FileNotFoundError);
}

TEST_F(FileOperationsTest, CreateDirectoryTreeMakesEveryMissingAncestor) {
    fs::create_directory(Path("a"));
    CreateDirectoryTree(At("a/b/c"));
    EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
    // Repeating the call on a complete tree must be accepted.
    CreateDirectoryTree(At("a/b/c"));

    WriteBytes(Path("a/file"), "x");
    // A file in the way of an ancestor is "found" for the tree call, while the single call below
    // reports a file at its own path as a folder not found.
    EXPECT_THROW(CreateDirectoryTree(At("a/file/c")), FileFoundError);
    EXPECT_THROW(CreateSingleDirectory(At("a/file")), DirectoryNotFoundError);
    EXPECT_THROW(CreateSingleDirectory(At("none/x")), DirectoryNotFoundError);
}

TEST_F(FileOperationsTest, FreeSpaceIsAskedOfTheNearestExistingFolder) {
    FileCallFaults faults;
    {
        ScopedFileSystemCalls installed(faults);
        std::uint64_t free = GetFreeDiskSpace(At("not/yet/there.bin"));
        // None of "not", "yet" and "there.bin" exists, so the search climbs three steps up to the
        // scratch directory.
        EXPECT_EQ(faults.lastStatVfsPath, scratch_.Path().string());
        struct statvfs status {};
        statvfs(scratch_.Path().c_str(), &status);
        // Other programs may write to the disk between the two queries, so the figures may differ
        // by up to 64 MiB. The expected one is the blocks open to ordinary users times the
        // fragment size.
        EXPECT_NEAR(static_cast<double>(free),
                    static_cast<double>(status.f_bavail) * status.f_frsize, 64.0 * 1024 * 1024);
        EXPECT_GT(GetFreeDiskSpace(FileLocation("/")), 0u);
        EXPECT_EQ(GetFreeDiskSpace(FileLocation()), 0u);
    }
    // A failed query is reported, never answered with "unlimited".
    faults.Fail("StatVfs", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    EXPECT_THROW(GetFreeDiskSpace(At("x")), FileIOError);
}

TEST_F(FileOperationsTest, AttributesOfEntries) {
    WriteBytes(Path("file"), "x");
    MakeReadOnly(Path("file"));
    fs::create_directory(Path("folder"));
    fs::create_directory_symlink(Path("folder"), Path("link"));
    // Compared for equality, so a further flag on a plain read-only file would fail here.
    EXPECT_EQ(GetFileAttributesOf(At("file")), kFileAttributeReadOnly);
    EXPECT_EQ(GetFileAttributesOf(At("folder")), kFileAttributeDirectory);
    // A link to a folder carries both flags: code that tests only for a folder takes it for one,
    // and the reparse flag tells them apart.
    EXPECT_EQ(GetFileAttributesOf(At("link")),
              kFileAttributeDirectory | kFileAttributeReparsePoint);
    EXPECT_EQ(GetFileAttributesOf(At("missing")), kInvalidFileAttributes);
    EXPECT_EQ(GetFileAttributesOf(FileLocation()), kInvalidFileAttributes);
    EXPECT_TRUE(IsFile(At("file")));
    EXPECT_TRUE(IsDirectory(At("folder")));
    // A missing entry is neither kind, so the question throws where false could be mistaken for "a
    // file".
    EXPECT_THROW(IsDirectory(At("missing")), InvalidFileAttrs);
}

}  // namespace
