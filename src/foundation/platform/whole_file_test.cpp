/*
 * Runs the whole-file functions on real files in a scratch directory while chosen system calls are
 * made to fail or fall short. Most tests walk a table: each case gets fresh faults, installs them
 * for the call under test, and compares the Windows code answered. The disk is then checked for
 * the two promises that matter to callers, that the target holds the old bytes or the new ones
 * whole, and that no temporary file stays behind. Faults are picked by the order of the calls, so
 * a change in the order of opens or flushes in the code under test can move a fault to another
 * step.
 */
#include "foundation/platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/platform/file_call_faults.h"
#include "testing/file_mode.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::EntryNames;

using testing_support::FileCallFaults;

// Reads through a stream and not through FileCalls(), so installed faults do not reach it. A
// missing file reads as "", the same as an empty one; where that matters, the tests also compare
// the folder's entry names.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using testing_support::ModeOf;

// 51 bytes: a limit of 5 bytes a write would need 11 writes, a limit of 1 needs 51.
const std::string kNew = "new bytes, long enough to take several short writes";

// A system call that fails part-way through a replacement, and the code it gives.
struct WriteFault {
    const char* name;
    // Called on a new FileCallFaults for each run, because a fault is good for a set number of
    // failures and would be used up by an earlier run.
    std::function<void(FileCallFaults&)> arrange;
    std::uint32_t code;
};

// These faults strike before the temporary file takes the target's name, in the steps that
// replacing and creating share, so both tests use the table and add their own last step to it.
const WriteFault kWriteFaults[] = {
    {"short writes, then a full disk",
     [](FileCallFaults& faults) {
         // Two writes of 5 bytes succeed and the third finds the disk full, so the temporary file
         // already holds 10 bytes when it has to be removed.
         faults.LimitWrites(5);
         faults.Fail("PWrite", {ENOSPC, 1, "", 2});
     },
     112},
    {"flushing to disk fails",
     [](FileCallFaults& faults) {
         // The first FSync is the temporary file's; the folder's would come second and is not
         // reached.
         faults.Fail("FSync", {EIO, 1, ""});
     },
     29},
    {"no temporary file can be made",
     [](FileCallFaults& faults) {
         // The dot makes the fault match the temporary name "target.XXXXXX" and not the target
         // itself. One failure is enough, since only EEXIST makes the code try another name.
         faults.Fail("Open", {EACCES, 1, "target."});
     },
     5},
};

TEST(ReplaceFileAtomically, NewFileHasTheModeAndReplacedFileKeepsItsOwn) {
    testing_support::ScratchDirectory scratch;
    const std::string created = scratch.Join("created");
    EXPECT_EQ(WindowsPlatform::ReplaceFileAtomically(created, kNew, 0640), 0u);
    EXPECT_EQ(Contents(created), kNew);
    // The temporary file starts as 0600, so 0640 shows that the mode was set afterwards.
    EXPECT_EQ(ModeOf(created), 0640u);

    const std::string replaced = scratch.Join("replaced");
    std::ofstream(replaced) << "old";
    ASSERT_EQ(::chmod(replaced.c_str(), 0604), 0);
    // The 0600 passed here must be ignored, because the file exists and its 0604 is carried over.
    EXPECT_EQ(WindowsPlatform::ReplaceFileAtomically(replaced, kNew, 0600), 0u);
    EXPECT_EQ(Contents(replaced), kNew);
    EXPECT_EQ(ModeOf(replaced), 0604u);
    EXPECT_EQ(EntryNames(scratch.Path()), (std::vector<std::string>{"created", "replaced"}));
}

TEST(ReplaceFileAtomically, ShortAndInterruptedWritesAreFollowedUp) {
    testing_support::ScratchDirectory scratch;
    const std::string target = scratch.Join("target");
    FileCallFaults faults;
    faults.LimitWrites(1);
    // The first three writes are interrupted and must be tried again; after them the bytes go out
    // one at a time, and a wrong offset after any of them would show in the contents.
    faults.Fail("PWrite", {EINTR, 3, ""});
    const WindowsPlatform::ScopedFileSystemCalls installed(faults);
    EXPECT_EQ(WindowsPlatform::ReplaceFileAtomically(target, kNew, 0600), 0u);
    EXPECT_EQ(Contents(target), kNew);
}

TEST(ReplaceFileAtomically, FailurePartWayLeavesTheOldFileAndNoTemporaryFile) {
    std::vector<WriteFault> faults(std::begin(kWriteFaults), std::end(kWriteFaults));
    // The rename is the last step that can fail with the old file still in place; the temporary
    // file is complete by then and must still be removed.
    faults.push_back({"the rename fails",
                      [](FileCallFaults& calls) {
                          calls.Fail("Rename", {EACCES, 1, "target"});
                      },
                      5});
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        testing_support::ScratchDirectory scratch;
        const std::string target = scratch.Join("target");
        std::ofstream(target) << "old";
        FileCallFaults calls;
        fault.arrange(calls);
        {
            // Installed after the old file is written, and ended before the checks, so that the
            // faults cover the replacement alone.
            const WindowsPlatform::ScopedFileSystemCalls installed(calls);
            EXPECT_EQ(WindowsPlatform::ReplaceFileAtomically(target, kNew, 0600), fault.code);
        }
        EXPECT_EQ(Contents(target), "old");
        EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"target"});
    }
}

TEST(CreateFileAtomically, FailurePartWayLeavesNoFileAtAll) {
    std::vector<WriteFault> faults(std::begin(kWriteFaults), std::end(kWriteFaults));
    // Creating ends in a link instead of a rename. The temporary file is removed whether or not
    // the link succeeds, so a failed link must leave the folder empty.
    faults.push_back({"the link fails",
                      [](FileCallFaults& calls) {
                          calls.Fail("Link", {EACCES, 1, "target"});
                      },
                      5});
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        testing_support::ScratchDirectory scratch;
        FileCallFaults calls;
        fault.arrange(calls);
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(calls);
            EXPECT_EQ(WindowsPlatform::CreateFileAtomically(scratch.Join("target"), kNew, 0600),
                      fault.code);
        }
        EXPECT_TRUE(EntryNames(scratch.Path()).empty());
    }
}

TEST(CreateFileAtomically, FileThatExistsWinsAndNewOneIsMade) {
    testing_support::ScratchDirectory scratch;
    const std::string existing = scratch.Join("existing");
    std::ofstream(existing) << "first";
    // The temporary file is written in full before the link finds the name taken, which gives
    // EEXIST and so 80, ERROR_FILE_EXISTS. The entry names at the end show that it was cleaned up.
    EXPECT_EQ(WindowsPlatform::CreateFileAtomically(existing, kNew, 0600), 80u);
    EXPECT_EQ(Contents(existing), "first");

    const std::string created = scratch.Join("created");
    EXPECT_EQ(WindowsPlatform::CreateFileAtomically(created, kNew, 0600), 0u);
    EXPECT_EQ(Contents(created), kNew);
    EXPECT_EQ(ModeOf(created), 0600u);
    EXPECT_EQ(EntryNames(scratch.Path()), (std::vector<std::string>{"created", "existing"}));
}

// The file is in place, but whether its name outlasts a crash is not known: the write
// is not answered as done. A folder this user may not open is no failure of the flush.
TEST(ReplaceAndCreateFileAtomically, FolderFlushFailureIsAnsweredWithTheNewFileInPlace) {
    using Write = std::uint32_t (*)(const std::string&, std::string_view, mode_t);
    // One call of the named kind succeeds before the fault, which puts the fault on the folder:
    // the first FSync and the first Open belong to the temporary file, the second of each to
    // FlushFolder. The same EACCES gives 0 from Open, where the folder is merely not open to this
    // user, but 5 from FSync, where a flush was tried and refused.
    struct Case {
        const char* name;
        Write write;
        const char* failingCall;
        int error;
        int after;  // calls of that kind that succeed first (the temporary file's flush)
        std::uint32_t code;
    };
    const Case cases[] = {
        {"replace: folder flush fails", &WindowsPlatform::ReplaceFileAtomically, "FSync", EIO, 1,
         29},
        {"replace: folder flush refused", &WindowsPlatform::ReplaceFileAtomically, "FSync", EPERM,
         1, 5},
        {"create: folder flush fails", &WindowsPlatform::CreateFileAtomically, "FSync", EIO, 1, 29},
        {"create: folder flush refused", &WindowsPlatform::CreateFileAtomically, "FSync", EACCES, 1,
         5},
        {"replace: folder not to be opened", &WindowsPlatform::ReplaceFileAtomically, "Open",
         EACCES, 1, 0},
        {"create: folder not to be opened", &WindowsPlatform::CreateFileAtomically, "Open", EACCES,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory scratch;
        const std::string target = scratch.Join("target");
        FileCallFaults faults;
        faults.Fail(c.failingCall, {c.error, 1, "", c.after});
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            EXPECT_EQ(c.write(target, kNew, 0600), c.code);
        }
        // Even the cases that answer an error must leave the new bytes under the target's name, as
        // the rename or link is not undone.
        EXPECT_EQ(Contents(target), kNew);
        EXPECT_EQ(EntryNames(scratch.Path()), std::vector<std::string>{"target"});
    }
}

TEST(ReadWholeFile, ReadsUpToTheLimitOrAnswersTheCode) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("file");
    // More than two chunks of 4096 bytes: the whole file arrives as 4096, 4096 and 1808 bytes, and
    // a further read of 0 bytes ends the loop. With a limit of 33 the loop ends at the limit
    // instead, after one read.
    const std::string large(10000, 'x');
    std::ofstream(path) << large;
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        const char* failingCall;  // null: none
        std::uint32_t code;
        std::string bytes;
    };
    const Case cases[] = {
        {"whole", path, std::string::npos, nullptr, 0, large},
        {"limited", path, 33, nullptr, 0, large.substr(0, 33)},
        {"missing file", scratch.Join("missing"), 33, nullptr, 2, ""},
        {"missing folder", scratch.Join("missing/file"), 33, nullptr, 3, ""},
        {"read fails", path, 33, "PRead", 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCallFaults faults;
        if (c.failingCall != nullptr) faults.Fail(c.failingCall, {EIO, 1, ""});
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        // Old contents must go even when the file cannot be opened, so the two missing cases
        // expect "" and not "stale".
        std::string bytes = "stale";
        EXPECT_EQ(WindowsPlatform::ReadWholeFile(c.path, bytes, c.limit), c.code);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(FlushVolume, FlushesTheFolderVolumeOnceOrAnswersTheCode) {
    testing_support::ScratchDirectory scratch;
    struct Case {
        const char* name;
        std::string folder;
        int syncError;  // 0: the flush succeeds
        std::uint32_t code;
        // Counts attempts, not successes: a SyncFS that fails still counts as 1, while a missing
        // folder fails at the open and gives 0. The failing cases also show that a failed flush is
        // not tried again, since a second try could succeed and hide the lost write.
        int flushes;
    };
    const Case cases[] = {
        {"flushed", scratch.Path(), 0, 0, 1},
        {"a write the volume lost", scratch.Path(), EIO, 29, 1},
        {"no room for what was written", scratch.Path(), ENOSPC, 112, 1},
        {"missing folder", scratch.Join("missing"), 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCallFaults faults;
        if (c.syncError != 0) faults.Fail("SyncFS", {c.syncError, 1, ""});
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        EXPECT_EQ(WindowsPlatform::FlushVolume(c.folder), c.code);
        EXPECT_EQ(faults.calls["SyncFS"], c.flushes);
    }
}

// A name or bytes flushed for a file that was written without a flush of its own.
TEST(FlushFolderAndFile, FlushOnceOrAnswerTheCode) {
    testing_support::ScratchDirectory scratch;
    const std::string file = scratch.Join("written");
    std::ofstream(file) << "bytes";
    using Flush = std::uint32_t (*)(const std::string&);
    struct Case {
        const char* name;
        // Both functions have the same signature, so one table can hold cases for either.
        Flush flush;
        std::string path;
        int syncError;  // 0: the flush succeeds
        std::uint32_t code;
        int flushes;
    };
    const Case cases[] = {
        {"folder flushed", &WindowsPlatform::FlushFolder, scratch.Path(), 0, 0, 1},
        {"folder: a write the volume lost", &WindowsPlatform::FlushFolder, scratch.Path(), EIO, 29,
         1},
        {"folder: no room", &WindowsPlatform::FlushFolder, scratch.Path(), ENOSPC, 112, 1},
        // Such a file system keeps names as it does: there is nothing to wait for.
        {"folder: a file system that cannot flush folders", &WindowsPlatform::FlushFolder,
         scratch.Path(), EINVAL, 0, 1},
        {"folder missing", &WindowsPlatform::FlushFolder, scratch.Join("missing"), 0, 2, 0},
        // The folder opened: a refused flush is a failed one.
        {"folder: flush refused (EACCES)", &WindowsPlatform::FlushFolder, scratch.Path(), EACCES, 5,
         1},
        {"folder: flush refused (EPERM)", &WindowsPlatform::FlushFolder, scratch.Path(), EPERM, 5,
         1},
        {"file flushed", &WindowsPlatform::FlushFile, file, 0, 0, 1},
        {"file: a write the volume lost", &WindowsPlatform::FlushFile, file, EIO, 29, 1},
        {"file missing", &WindowsPlatform::FlushFile, scratch.Join("missing"), 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCallFaults faults;
        // The fault is good for one FSync only, so a retry would turn the expected code into 0 and
        // the count into 2. EINVAL is the one error here that a folder's flush forgives, and it
        // still counts as one call.
        if (c.syncError != 0) faults.Fail("FSync", {c.syncError, 1, ""});
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        EXPECT_EQ(c.flush(c.path), c.code);
        EXPECT_EQ(faults.calls["FSync"], c.flushes);
        // Flushing one file or folder must not widen into a flush of the whole volume.
        EXPECT_EQ(faults.calls["SyncFS"], 0);
    }
}

}  // namespace
