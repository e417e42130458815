/*
 * Checks against real files in a scratch directory that cleanup removes an entry only once its
 * holder is gone. Forked children stop in the middle of a copy or with a working folder in use and
 * report through a pipe, so the parent can look while the entry is held, kill the child and look
 * again. Other tests hold entries in this process, lay out a table of names and kinds, and check
 * what a refused copy leaves. A test must see Reached() before it looks, since a child that ended
 * early may have made no entry.
 */
#include "data/directories/leftover_removal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/directories/file_operations.h"
#include "data/directories/temporary_directory_location.h"
#include "data/files/held_entries.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using file_support::HeldEntryKind;
using file_support::HeldEntryKindOfName;
using testing_support::EntryNames;
using testing_support::FileCallFaults;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using WindowsPlatform::ScopedFileSystemCalls;

// The pipe end through which a child process tells its parent that it got where it is
// to be killed.
int childReached = -1;

// In a child process: tells the parent, then waits to be killed, as a run that is
// killed part-way through its work.
[[noreturn]] void WaitHereToBeKilled() {
    const char reached = 'r';
    static_cast<void>(write(childReached, &reached, 1));
    // pause returns after a handled signal, so the loop keeps the child, and the locks it holds,
    // in place until SIGKILL.
    for (;;) pause();
}

// Runs work in a child process until the work calls WaitHereToBeKilled; Kill (or the end
// of the object) kills the child with SIGKILL, which gives it no chance to clean up.
class ChildKilledPartWay {
public:
    explicit ChildKilledPartWay(const std::function<void()>& work) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        // The child gets a copy of the parent's memory, so the references that work captured are
        // valid in it, and what it changes there stays unseen by the parent.
        child_ = fork();
        if (child_ == 0) {
            close(pipeEnds[0]);
            childReached = pipeEnds[1];
            try {
                work();
            } catch (...) {
            }
            // Reached when the work returned or threw. _exit runs no destructors or exit handlers,
            // and the exception was swallowed above, so the child never goes on with the test as a
            // second copy of its parent.
            _exit(1);
        }
        // Must come before the read: while the parent keeps its own write end open, a child that
        // ended early would bring no end of file and the read would wait forever.
        close(pipeEnds[1]);
        char reached = 0;
        // Blocks until the child writes its byte (1, reached) or its write end closes without one
        // (0, not reached).
        reached_ = child_ > 0 && read(pipeEnds[0], &reached, 1) == 1;
        close(pipeEnds[0]);
    }
    ~ChildKilledPartWay() { Kill(); }
    ChildKilledPartWay(const ChildKilledPartWay&) = delete;
    ChildKilledPartWay& operator=(const ChildKilledPartWay&) = delete;

    bool Reached() const { return reached_; }
    void Kill() {
        if (child_ <= 0) return;
        // waitpid returns only when the child has ended and its descriptors are closed, which
        // drops their flock locks. The parent shares none of them, as the child opened them after
        // the fork, so a cleanup right after Kill finds the entry unheld. Setting child_ to -1
        // keeps the destructor from signalling a process number that may be in use again.
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    bool reached_ = false;
};

// Renames out of "elsewhere" fail as between file systems, and the first write of the
// copy that follows is where the run is killed.
class KilledWhileCopying : public FileCallFaults {
public:
    KilledWhileCopying() { Fail("Rename", {EXDEV, -1, "/elsewhere/"}); }
    ssize_t PWrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        // The base call goes first, so that the stop comes after the write. No return value is
        // needed, as the next call does not return.
        FileCallFaults::PWrite(fd, buffer, count, offset);
        WaitHereToBeKilled();
    }
};

class LeftoverRemovalTest : public ::testing::Test {
protected:
    LeftoverRemovalTest() {
        fs::create_directories(Path("elsewhere"));
        fs::create_directories(Path("inbox"));
    }
    fs::path Path(const std::string& name) const { return scratch_.Path() / name; }
    FileLocation At(const std::string& name) const { return FileLocation(Path(name).string()); }

    testing_support::ScratchDirectory scratch_;
};

TEST_F(LeftoverRemovalTest, AKilledCopyAcrossFileSystemsIsRemovedOnceNoRunHoldsIt) {
    const std::string archive(200'000, 'a');
    WriteBytes(Path("elsewhere/archive_1").string(), archive);
    WriteBytes(Path("inbox/archive_older").string(), "older");

    ChildKilledPartWay run([&] {
        // Installed in the child only; the parent's cleanup runs on the calls it had before.
        KilledWhileCopying calls;
        const ScopedFileSystemCalls installed(calls);
        MoveFileReplacing(At("elsewhere/archive_1"), At("inbox/archive_1"));
    });
    ASSERT_TRUE(run.Reached());
    const std::vector<std::string> during = EntryNames(Path("inbox"));
    ASSERT_EQ(during.size(), 2u);
    // Picked as the one of the two names that is not archive_older, so the check does not rest on
    // where the unique name sorts.
    const std::string partial = during[0] == "archive_older" ? during[1] : during[0];
    EXPECT_EQ(HeldEntryKindOfName(partial), HeldEntryKind::PartialCopy) << partial;

    // The copying run is alive: its copy stays.
    RemoveLeftoversOfEarlierRuns(At("inbox"));
    EXPECT_EQ(EntryNames(Path("inbox")), during);

    run.Kill();
    EXPECT_EQ(EntryNames(Path("inbox")), during) << "a killed copy is left behind";
    RemoveLeftoversOfEarlierRuns(At("inbox"));
    EXPECT_EQ(EntryNames(Path("inbox")), std::vector<std::string>{"archive_older"});
    // A killed move must not cost the source: its 200,000 bytes are still there under the old
    // name.
    EXPECT_EQ(ReadBytes(Path("elsewhere/archive_1").string()), archive);
}

TEST_F(LeftoverRemovalTest, AKilledRunsWorkingFolderIsRemovedOnceNoRunHoldsIt) {
    ChildKilledPartWay run([&] {
        // The destructor that would delete this folder does not run, because the wait below ends
        // only with SIGKILL.
        const TemporaryDirectoryLocation work(At("elsewhere"));
        fs::create_directories(work.GetLocation().GetText() + "/site");
        WriteBytes(work.GetLocation().GetText() + "/site/__fullsite", "partial site");
        // A read-only file inside the tree must not stop the later removal.
        chmod((work.GetLocation().GetText() + "/site/__fullsite").c_str(), 0444);
        WaitHereToBeKilled();
    });
    ASSERT_TRUE(run.Reached());
    const std::vector<std::string> during = EntryNames(Path("elsewhere"));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(HeldEntryKindOfName(during[0]), HeldEntryKind::WorkFolder) << during[0];

    RemoveLeftoversOfEarlierRuns(At("elsewhere"));
    EXPECT_EQ(EntryNames(Path("elsewhere")), during);

    run.Kill();
    RemoveLeftoversOfEarlierRuns(At("elsewhere"));
    EXPECT_TRUE(EntryNames(Path("elsewhere")).empty());
}

// A flock lock belongs to one opening of the file, so the cleanup's own open of the same entry
// conflicts with the lock held here, even within one process. Since it asks without waiting, it
// skips the entry at once.
TEST_F(LeftoverRemovalTest, EntriesThisProcessHoldsStay) {
    const TemporaryDirectoryLocation work(At("elsewhere"));
    WriteBytes(work.GetLocation().GetText() + "/file", "in use");
    file_support::HeldEntry copy;
    ASSERT_EQ(file_support::CreateHeldCopyFile(At("inbox"), copy), 0u);

    RemoveLeftoversOfEarlierRuns(At("elsewhere"));
    RemoveLeftoversOfEarlierRuns(At("inbox"));

    EXPECT_EQ(ReadBytes(work.GetLocation().GetText() + "/file"), "in use");
    EXPECT_TRUE(fs::exists(copy.GetLocation().GetText()));
}

// Fourteen entries go in and twelve must stay. The names that look alike miss on one trait each:
// 0A1B2C3 has seven digits and 0A1B2C3DE nine where the removed ones have eight, and others differ
// in letter case or in extra text before or after.
TEST_F(LeftoverRemovalTest, OnlyUnheldEntriesOfOurNamesAndKindsGo) {
    enum class Kind { File, Folder, LinkToFolder, LinkToFile };
    const struct {
        const char* name;
        Kind kind;
        bool removed;
    } cases[] = {
        {"ferrio-copy-0A1B2C3D.tmp", Kind::File, true},
        {"ferrio-work-0A1B2C3D", Kind::Folder, true},
        // Names that only look alike.
        {"corA1B2.TMP", Kind::File, false},
        {"temA1B2.TMP", Kind::Folder, false},
        {"ferrio-copy-0a1b2c3d.tmp", Kind::File, false},
        {"ferrio-copy-0A1B2C3.tmp", Kind::File, false},
        {"ferrio-copy-0A1B2C3D.tmp.keep", Kind::File, false},
        {"ferrio-work-0A1B2C3DE", Kind::Folder, false},
        {"ferrio-work-", Kind::Folder, false},
        {"my-ferrio-work-0A1B2C3D", Kind::Folder, false},
        // Our names on entries of another kind.
        {"ferrio-copy-1A1B2C3D.tmp", Kind::Folder, false},
        {"ferrio-work-1A1B2C3D", Kind::File, false},
        {"ferrio-work-2A1B2C3D", Kind::LinkToFolder, false},
        {"ferrio-copy-2A1B2C3D.tmp", Kind::LinkToFile, false},
    };
    // The links' targets lie outside the inbox, so a cleanup that followed a link would show as a
    // loss here.
    fs::create_directories(Path("kept/folder"));
    WriteBytes(Path("kept/folder/file").string(), "kept");
    WriteBytes(Path("kept/file").string(), "kept");
    std::vector<std::string> kept;
    for (const auto& c : cases) {
        const fs::path path = Path("inbox") / c.name;
        switch (c.kind) {
            case Kind::File:
                WriteBytes(path.string(), "bytes");
                break;
            case Kind::Folder:
                // Filled two levels deep, with a read-only file, so that the removal has to go
                // down the tree and not just remove an empty folder.
                fs::create_directories(path / "inside");
                WriteBytes((path / "inside/file").string(), "bytes");
                chmod((path / "inside/file").c_str(), 0444);
                break;
            case Kind::LinkToFolder:
                fs::create_directory_symlink(Path("kept/folder"), path);
                break;
            case Kind::LinkToFile:
                fs::create_symlink(Path("kept/file"), path);
                break;
        }
        if (!c.removed) kept.push_back(c.name);
    }
    // The lists are compared whole, order included, and the table is not in name order.
    std::sort(kept.begin(), kept.end());

    RemoveLeftoversOfEarlierRuns(At("inbox"));

    EXPECT_EQ(EntryNames(Path("inbox")), kept);
    EXPECT_EQ(ReadBytes(Path("kept/folder/file").string()), "kept");
    EXPECT_EQ(ReadBytes(Path("kept/file").string()), "kept");
    // A folder that is not there has nothing to remove.
    EXPECT_NO_THROW(RemoveLeftoversOfEarlierRuns(At("absent")));
}

TEST_F(LeftoverRemovalTest, ACopyToAFreeNameRefusesAnEntryThereAndLeavesNoPartialCopy) {
    WriteBytes(Path("elsewhere/archive_1").string(), "new site");
    WriteBytes(Path("inbox/taken").string(), "the server's own");
    struct Case {
        const char* what;
        const char* linkError;  // how the file system answers a second name; none: it makes it
    };
    for (const Case& c : {Case{"with links", nullptr}, Case{"without links", "EPERM"}}) {
        SCOPED_TRACE(c.what);
        FileCallFaults calls;
        // linkError only switches the fault on; its text is not used.
        if (c.linkError) calls.Fail("Link", {EPERM, -1, ""});
        const ScopedFileSystemCalls installed(calls);
        try {
            CopyFileWithoutReplacing(At("elsewhere/archive_1"), At("inbox/taken"));
            ADD_FAILURE() << "the copy replaced an existing file";
        } catch (const FileFoundError& error) {
            EXPECT_EQ(error.GetErrorCode(), 80u);
        }
        EXPECT_EQ(ReadBytes(Path("inbox/taken").string()), "the server's own");
        EXPECT_EQ(EntryNames(Path("inbox")), std::vector<std::string>{"taken"});

        // Runs under the same calls as the refusal, so it shows that the entry at the name caused
        // that refusal and not the failing link.
        CopyFileWithoutReplacing(At("elsewhere/archive_1"), At("inbox/free"));
        EXPECT_EQ(ReadBytes(Path("inbox/free").string()), "new site");
        EXPECT_EQ(EntryNames(Path("inbox")), (std::vector<std::string>{"free", "taken"}));
        // Frees the name again for the second pass.
        fs::remove(Path("inbox/free"));
    }
}

}  // namespace
