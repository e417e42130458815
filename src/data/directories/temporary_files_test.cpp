/*
 * Checks temporary files, working folders and the replacing sink against real files in a scratch
 * directory, largely by listing it afterwards, since what is left there shows whether cleanup ran.
 * Failures come from a FileCallFaults object installed for a scope, which counts calls by name and
 * makes a chosen one fail a given number of times, or without end for -1. The sink goes through
 * SetTarget, Start, writes and Finish, and its target keeps the old text until Finish. The later
 * tests replace a file through symbolic links and check where the text lands and which identity,
 * owner and mode the file keeps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
        // No such file exists yet, so the unique file is made in the parent folder, out.
        TemporaryFile file(At("out/site.arc"));
        EXPECT_EQ(file.GetLocation().GetParent().GetText(), Path("out"));
        FileWriter(file.GetFile(), 0).Write("archive bytes");
        file.MoveTo(At("out/site.arc"), WriteDurability::WorkingFile);
    }
    EXPECT_EQ(ReadBytes(Path("out/site.arc")), "archive bytes");
    EXPECT_EQ(EntryNames(Path("out")), (std::vector<std::string>{"site.arc"}));

    // The replacement is a rename over the name, so a read-only old file must not stop it.
    chmod(Path("out/site.arc").c_str(), 0444);
    {
        TemporaryFile file(At("out/site.arc"));
        FileWriter(file.GetFile(), 0).Write("replaced");
        file.MoveTo(At("out/site.arc"), WriteDurability::WorkingFile);
    }
    EXPECT_EQ(ReadBytes(Path("out/site.arc")), "replaced");
    {
        // Here the location is an existing folder, so the unique file is made inside it. Without a
        // MoveTo the destructor closes and deletes it, and the listing is the same as before.
        TemporaryFile file(At("out"));
        FileWriter(file.GetFile(), 0).Write("dropped");
    }
    EXPECT_EQ(EntryNames(Path("out")), (std::vector<std::string>{"site.arc"}));
}

TEST_F(TemporaryFilesTest, FailedOpenOfATemporaryFileLeavesNoUniqueFileBehind) {
    FileCallFaults faults;
    // The lock fails while the file is being opened, after its unique name was made. The
    // constructor throws, so the empty listing shows that the failed open itself deleted the name.
    faults.Fail("Flock", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    EXPECT_THROW(TemporaryFile(At("target")), FileIOError);
    EXPECT_TRUE(Here().empty());
}

TEST_F(TemporaryFilesTest, SharedTemporaryFileEndsWithItsLastOwner) {
    FileLocation folder(scratch_.Path().string());
    // Held in optionals so that each owner can be ended by reset, in an order the test chooses.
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
    // Three owners share the file by now. Ending two leaves third as the last, so the file must
    // still exist until its own reset.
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
        // Declared before the folder object and so destroyed after it: the fault is still in place
        // when the folder's destructor comes to RmDir.
        ScopedFileSystemCalls installed(faults);
        TemporaryDirectoryLocation temporary(folder);
        inside = temporary.GetLocation().GetText();
    }
    const std::vector<std::string> lines = log.Lines();
    // One line exactly: the failed deletion is reported once and does not leave the destructor as
    // an exception.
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
        // These 100 bytes must not reach the target. The feeding below starts the sink again, so
        // they are dropped along with their temporary file, and the target ends with the 10,000
        // bytes of body and not 10,100.
        sink.Receive(body.data(), body.data() + 100);
        EXPECT_EQ(ReadBytes(Path("target")), "old");
        testing_support::FeedInChunks(sink, body, chunk);
        EXPECT_EQ(ReadBytes(Path("target")), body);
        EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));
    }
    FileReplacingDataSink sink;
    sink.SetTarget(At("target"), At("target"), WriteDurability::WorkingFile);
    // A start and a finish with nothing between them still replace the target, here with an empty
    // file.
    sink.Start();
    sink.Finish();
    EXPECT_EQ(ReadBytes(Path("target")), "");
}

TEST_F(TemporaryFilesTest, ReplacingSinkAbandonedBeforeFinishLeavesTheTargetAndNoTemporaryFile) {
    WriteBytes(Path("target"), "old");
    {
        FileReplacingDataSink sink;
        // The second location says where the temporary file goes: given the folder itself, it is
        // made inside, beside the target, which makes two entries.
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
    // Setting a new target gives up the write in progress: its temporary file goes, the old target
    // stays, and nothing is made at the new name before a start.
    sink.SetTarget(At("other"), At("other"), WriteDurability::WorkingFile);
    EXPECT_EQ(Here(), (std::vector<std::string>{"target"}));
}

TEST_F(TemporaryFilesTest, ReplacingSinkTriesSixOpensAndLeavesNoUniqueFiles) {
    WriteBytes(Path("target"), "old");
    {
        FileCallFaults faults;
        // Two failures and then a success make three Flock calls, one for each open. Each failed
        // open has made a unique file that must be gone at the end.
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
    // Now the lock fails without end, so Start has to stop by itself after kOpenAttempts opens and
    // pass the error on.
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
    // One failed rename is enough to make Finish throw, so the sink does not try the move again,
    // unlike TemporaryFile::MoveTo, which goes through ForceMoveFile and its retries.
    faults.Fail("Rename", {EIO, 1, ""});
    {
        ScopedFileSystemCalls installed(faults);
        EXPECT_THROW(sink.Finish(), FileMoveError);
    }
    EXPECT_EQ(ReadBytes(Path("target")), "old");
    // The sink is still alive here. The written text is kept under its temporary name after the
    // failed move, where a caller can find it through GetTemporaryLocation.
    EXPECT_EQ(ReadBytes(sink.GetTemporaryLocation().GetText()), "complete");
}

TEST_F(TemporaryFilesTest, ReplacingSinkIntoAMissingFolderNamesTheFileItCouldNotWrite) {
    FileReplacingDataSink sink;
    sink.SetTarget(At("absent/list.txt"), At("absent/list.txt"), WriteDurability::SurvivesCrash);
    try {
        sink.Start();
        ADD_FAILURE() << "started without a folder";
    } catch (const DirectoryNotFoundError& error) {
        // The error names the file that was asked for and not the unique temporary name that could
        // not be made. Code 3 is the 0x3 in the message below.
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
        // Each row starts without the links of the row before. Removing a link leaves its target
        // alone, and removing a name that is not there is no error.
        fs::remove(Path("list"));
        fs::remove(Path("shared/hop"));
        WriteBytes(Path(row.file), "old");
        if (!row.link.empty()) {
            // The text of a relative link counts from the folder the link is in, so hop leads to
            // shared/list. In the last row list leads to shared/hop and from there to shared/list.
            // The hop is made in both linked rows, which is why shared then holds two entries.
            fs::create_symlink("list", Path("shared/hop"));
            fs::create_symlink(row.link, Path("list"));
        }
        fs::permissions(Path(row.file), fs::perms(0640));
        ReplaceFileWithText(At("list"), "new", ReplacedTarget::LinkedFileKeepingIdentity);
        EXPECT_EQ(ReadBytes(Path(row.file)), "new");
        EXPECT_EQ(fs::is_symlink(Path("list")), !row.link.empty());
        EXPECT_EQ(fs::status(Path(row.file)).permissions(), fs::perms(0640));
        EXPECT_EQ(Here(), (std::vector<std::string>{"list", "shared"}));
        EXPECT_EQ(EntryNames(Path("shared")).size(), row.link.empty() ? 0u : 2u)
            << "no temporary file left";
    }
    // A link that leads nowhere yet: the file is made where it leads.
    fs::remove(Path("shared/list"));
    // list still leads through hop to shared/list, which has just been removed, so the chain ends
    // at a name that does not exist.
    ReplaceFileWithText(At("list"), "made", ReplacedTarget::LinkedFileKeepingIdentity);
    EXPECT_EQ(ReadBytes(Path("shared/list")), "made");
    EXPECT_TRUE(fs::is_symlink(Path("list")));

    // Without the last argument the links are not followed: list becomes a plain file and
    // shared/list keeps its text.
    ReplaceFileWithText(At("list"), "plain");
    EXPECT_FALSE(fs::is_symlink(Path("list"))) << "the name itself is replaced";
    EXPECT_EQ(ReadBytes(Path("shared/list")), "made");
}

// The file that was read is the one replaced, and it stays the file its user keeps: one
// that cannot be replaced so is left as it was, saying why, with no temporary file left.
TEST_F(TemporaryFilesTest, ALinkedFileIsReplacedOnlyAsTheFileThatWasRead) {
    using Reason = LinkedFileLeftAlone::Reason;
    // arrange prepares the shared folder and returns the identity of the file the caller claims to
    // have read, or none when it makes no such claim. An empty refused means that the replacement
    // must go through.
    struct Case {
        const char* name;
        std::function<std::optional<FileIdentity>(const std::string& shared)> arrange;
        std::optional<Reason> refused;
        const char* failingCall = nullptr;  // with EPERM
    };
    const Case cases[] = {
        {"a second name (hard link)",
         [](const std::string& shared) {
             fs::create_hard_link((shared + "/list"), (shared + "/other name"));
             return std::nullopt;
         },
         Reason::OtherNames},
        {"another file where the read one was",
         [](const std::string& shared) {
             // Taken before the rename, so afterwards list is another file with the same text
             // "old". The refusal has to come from the identity, as the bytes would not tell the
             // two apart.
             const FileIdentity read = FindLinkedFile(FileLocation(shared + "/list")).identity;
             fs::rename((shared + "/list"), (shared + "/moved away"));
             WriteBytes((shared + "/list"), "old");
             return std::optional<FileIdentity>(read);
         },
         Reason::ChangedSinceRead},
        {"the read file gone",
         [](const std::string& shared) {
             // As above, but nothing is put back at the name, so the refusal must not create a
             // file there either.
             const FileIdentity read = FindLinkedFile(FileLocation(shared + "/list")).identity;
             fs::rename((shared + "/list"), (shared + "/moved away"));
             return std::optional<FileIdentity>(read);
         },
         Reason::ChangedSinceRead},
        {"an owner that cannot be given",
         [](const std::string& shared) {
             // The file belongs to another user, and the failing FChown keeps the new file from
             // being given to that user, so the old one has to stay.
             EXPECT_EQ(::chown((shared + "/list").c_str(), 65534, 65534), 0);
             return std::nullopt;
         },
         Reason::OwnerNotKept, "FChown"},
        {"the file that was read, of another owner",
         [](const std::string& shared) {
             // The same owner without the failing call: the replacement must succeed and hand the
             // new file to that owner.
             EXPECT_EQ(::chown((shared + "/list").c_str(), 65534, 65534), 0);
             return std::optional<FileIdentity>(
                 FindLinkedFile(FileLocation(shared + "/list")).identity);
         },
         std::nullopt},
    };
    fs::create_directory(Path("shared"));
    fs::create_symlink("shared/list", Path("list"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Earlier rows leave further names in the folder, such as the hard link and the file moved
        // away.
        for (const std::string& name : EntryNames(Path("shared")))
            fs::remove(Path("shared/" + name));
        WriteBytes(Path("shared/list"), "old");
        fs::permissions(Path("shared/list"), fs::perms(0600));
        // The rows that call chown are found by the word owner in their names, so a new row of
        // that sort needs the word too, or it fails for ordinary users.
        if (::geteuid() != 0 && std::string(row.name).find("owner") != std::string::npos) {
            continue;  // only root gives a file to another user
        }
        const std::optional<FileIdentity> read = row.arrange(Path("shared"));
        // Taken after arrange, so it includes the names that arrange added. Replaced or refused,
        // the folder must end with the same names.
        const std::vector<std::string> before = EntryNames(Path("shared"));
        struct stat old {};
        const bool listThere = ::stat(Path("shared/list").c_str(), &old) == 0;
        FileCallFaults faults;
        if (row.failingCall != nullptr) faults.Fail(row.failingCall, {EPERM, -1, ""});
        // Installed only after arrange has run, so that the faults strike the replacement and not
        // the preparation.
        const ScopedFileSystemCalls installed(faults);
        try {
            ReplaceFileWithText(At("list"), "new", ReplacedTarget::LinkedFileKeepingIdentity, read);
            // Reached only when nothing was thrown, which is right just for the row without a
            // reason.
            EXPECT_FALSE(row.refused) << "replaced";
            EXPECT_EQ(ReadBytes(Path("shared/list")), "new");
            struct stat now {};
            ASSERT_EQ(::stat(Path("shared/list").c_str(), &now), 0);
            EXPECT_EQ(now.st_uid, old.st_uid);
            EXPECT_EQ(now.st_gid, old.st_gid);
            EXPECT_EQ(now.st_mode, old.st_mode);
        } catch (const LinkedFileLeftAlone& refusal) {
            // An empty optional equals no reason, so a refusal in the row that should succeed
            // fails here as well.
            EXPECT_EQ(refusal.GetReason(), row.refused);
            EXPECT_EQ(refusal.GetFirstPath(), Path("shared/list"));
            EXPECT_EQ(fs::exists(Path("shared/list")), listThere) << "nothing made";
            if (listThere) {
                EXPECT_EQ(ReadBytes(Path("shared/list")), "old");
            }
        }
        EXPECT_EQ(EntryNames(Path("shared")), before) << "no temporary file left";
        EXPECT_TRUE(fs::is_symlink(Path("list")));
    }
    const LinkedFileLeftAlone refusal(At("shared/list"), Reason::OtherNames);
    EXPECT_EQ(std::string(refusal.GetMessageText()),
              "The file \"" + Path("shared/list") +
                  "\" has other names (hard links), which a new file in its place would leave "
                  "with the old text, so it is left as it was.");
}

// The links are followed once, when the target is set: a link changed before the file is
// finished cannot send it elsewhere, and a loop or a link that cannot be read is refused
// naming the target, before anything is written.
TEST_F(TemporaryFilesTest, TheLinksToAFileAreFollowedOnceAndALoopIsRefused) {
    fs::create_directory(Path("shared"));
    WriteBytes(Path("shared/first"), "first");
    WriteBytes(Path("shared/second"), "second");
    fs::create_symlink("shared/first", Path("list"));
    fs::permissions(Path("shared/first"), fs::perms(0600));
    {
        FileReplacingDataSink sink;
        sink.SetTarget(At("list"), At("list"), WriteDurability::SurvivesCrash,
                       ReplacedTarget::LinkedFileKeepingIdentity);
        sink.Start();
        // Checked before any text is written: the temporary file has the narrow mode from the
        // start and does not get it only at the end.
        EXPECT_EQ(fs::status(sink.GetTemporaryLocation().GetText()).permissions(), fs::perms(0600))
            << "no one reads the new text whom the file keeps out";
        sink.Write("new");
        // The link is turned to the second file while the write is under way. Finish must still
        // replace shared/first, where the link led when the target was set.
        fs::remove(Path("list"));
        fs::create_symlink("shared/second", Path("list"));
        sink.Finish();
        EXPECT_TRUE(sink.HasReplacedTarget());
    }
    EXPECT_EQ(ReadBytes(Path("shared/first")), "new");
    EXPECT_EQ(ReadBytes(Path("shared/second")), "second");

    // a leads to loop and loop back to a, so following them never comes to a file.
    fs::create_symlink("loop", Path("a"));
    fs::create_symlink("a", Path("loop"));
    struct Case {
        const char* name;
        std::string target;
        const char* failingCall;  // null: none
    };
    // By now list leads to shared/second, a good link, so in the second row it is the failing
    // ReadLink alone that causes the refusal.
    const Case cases[] = {
        {"a loop", "a", nullptr},
        {"a link that cannot be read", "list", "ReadLink"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FileCallFaults faults;
        if (row.failingCall != nullptr) faults.Fail(row.failingCall, {EIO, -1, ""});
        const ScopedFileSystemCalls installed(faults);
        const std::vector<std::string> before = Here();
        try {
            ReplaceFileWithText(At(row.target), "new", ReplacedTarget::LinkedFileKeepingIdentity);
            ADD_FAILURE() << "written";
        } catch (const FileIOError& error) {
            // The name in the error is the one the caller gave, not a step along the links.
            EXPECT_EQ(error.GetFirstPath(), Path(row.target));
        }
        // The listing is unchanged, so no temporary file was left, and the name is still a link.
        EXPECT_EQ(Here(), before);
        EXPECT_TRUE(fs::is_symlink(Path(row.target)));
    }
}

}  // namespace
