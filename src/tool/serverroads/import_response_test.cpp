/*
 * Exercises the import from three sides: the move that refuses to replace a file, the built
 * program run against a fixture server, and the free-space check run inside the test process. Most
 * tests loop over a table of cases that share one fixture, so each round writes its own response
 * and then either clears what it left in the inbox or builds its expectation on it. The results
 * compared are the inbox's contents, whether the response is still there, and the text of the
 * error. Cases that need a copy instead of a rename unpack under /dev/shm, and are skipped where
 * that is no second file system.
 */
#include "tool/serverroads/import_response.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/in_process_import.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"
#include "tool/serverroads/inbox_space_check.h"
#include "tool/serverroads/no_replace_move.h"

namespace {

using testing_support::EntryNames;
using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using tool_test_support::kBanner;
using tool_test_support::ProgramResult;
using Contents = std::vector<std::pair<std::string, std::string>>;

// A folder on another file system than the system's temporary folder (tmpfs), so that
// moves out of it must copy.
class OtherFileSystemFolder {
public:
    // mkdtemp overwrites the X's in the string's own buffer, so name holds the real folder
    // afterwards. path_ is set only on success; an empty path_ marks the failure for Path() and
    // the destructor.
    OtherFileSystemFolder() {
        std::string name = "/dev/shm/ferrio-test-XXXXXX";
        if (mkdtemp(name.data()) != nullptr) path_ = name;
    }
    ~OtherFileSystemFolder() {
        // The overload that takes an error code reports a failed removal there instead of
        // throwing, which in a destructor would end the whole test run.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would have its destructor remove the folder while the original still uses it.
    OtherFileSystemFolder(const OtherFileSystemFolder&) = delete;
    OtherFileSystemFolder& operator=(const OtherFileSystemFolder&) = delete;

    // Empty when it could not be made, or when it is on the same file system after all.
    std::filesystem::path Path() const {
        std::error_code error;
        // The directory check comes before the device comparison, so DeviceOf is asked only about
        // a folder that exists. The status call takes an error code, so a path that can't be
        // looked up yields an empty result, not an exception.
        const bool other =
            !path_.empty() &&
            std::filesystem::status(path_, error).type() == std::filesystem::file_type::directory &&
            DeviceOf(path_) != DeviceOf(std::filesystem::temp_directory_path());
        return other ? path_ : std::filesystem::path();
    }

private:
    // Two paths are on the same file system when their st_dev is equal; a failed stat gives 0.
    static dev_t DeviceOf(const std::filesystem::path& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
    }
    std::filesystem::path path_;
};

enum class SourcePlace { SameFileSystem, OtherFileSystem };

TEST(MoveFileWithoutReplacing, MovesOnlyToAFreeNameOnEitherFileSystem) {
    for (const SourcePlace place : {SourcePlace::SameFileSystem, SourcePlace::OtherFileSystem}) {
        SCOPED_TRACE(place == SourcePlace::SameFileSystem ? "same file system" : "across");
        // Both folders are made anew in each round, so the copying round doesn't meet the files of
        // the renaming one.
        testing_support::ScratchDirectory target;
        testing_support::ScratchDirectory local;
        const OtherFileSystemFolder other;
        const std::filesystem::path sourceFolder =
            place == SourcePlace::SameFileSystem ? local.Path() : other.Path();
        // The skip leaves the whole test, but the round within one file system comes first and has
        // already run by then.
        if (sourceFolder.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
        const std::string source = (sourceFolder / "archive_1").string();
        const std::string free = target.Join("archive_1");
        const std::string taken = target.Join("archive_2");
        WriteBytes(taken, "already there");

        WriteBytes(source, "site archive");
        // The refused move comes first and must leave the source intact, because the successful
        // move below uses the same source file.
        EXPECT_THROW(MoveFileWithoutReplacing(FileLocation(source), FileLocation(taken),
                                              WriteDurability::SurvivesCrash),
                     FileFoundError);
        EXPECT_EQ(ReadBytes(taken), "already there");
        EXPECT_EQ(ReadBytes(source), "site archive");
        // No copy is left behind under a temporary name.
        EXPECT_EQ(FolderContents(target.Path()), (Contents{{"archive_2", "already there"}}));

        // Counts the file calls by name. It is installed only around the successful move, so that
        // syncs made by the refused one above don't add to the count.
        testing_support::FileCallFaults calls;
        {
            const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
            MoveFileWithoutReplacing(FileLocation(source), FileLocation(free),
                                     WriteDurability::SurvivesCrash);
        }
        EXPECT_EQ(ReadBytes(free), "site archive");
        EXPECT_FALSE(std::filesystem::exists(source));
        // The server takes the archive from the inbox: its name, and a copy's bytes, must
        // survive a crash.
        EXPECT_GE(calls.calls["FSync"], place == SourcePlace::SameFileSystem ? 1 : 2);
    }
}

// The failure must not leave an empty or partial target behind, which would then occupy the name.
TEST(MoveFileWithoutReplacing, AMissingSourceIsAFileError) {
    testing_support::ScratchDirectory folder;
    EXPECT_THROW(MoveFileWithoutReplacing(FileLocation(folder.Join("none")),
                                          FileLocation(folder.Join("target")),
                                          WriteDurability::SurvivesCrash),
                 FileIOError);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "target"));
}

// The built program importing responses into the fixture server's inbox.
class ImportProgramTest : public testing_support::ServerMachineTest {
protected:
    // An entry that no response contains. The tests include it in the inbox they expect, so an
    // import that emptied or tidied the inbox would fail them.
    ImportProgramTest() { WriteBytes((Inbox() / "archive_older").string(), "older"); }

    // A folder outside the inbox, for the files that entries of the inbox lead to.
    testing_support::ScratchDirectory elsewhere_;
};

TEST_F(ImportProgramTest, MovesEveryArchiveIntoTheInboxAndDeletesTheResponse) {
    const OtherFileSystemFolder other;
    struct Case {
        const char* name;
        Contents members;
        // Unpacked on another file system, so that the archives are copied into place.
        bool otherFileSystem;
    };
    // The rounds share one inbox that is not cleared between them, so the archive names differ
    // from case to case. A response without members is a success too: nothing is moved, and the
    // response is still deleted.
    const Case cases[] = {
        {"no member", {}, false},
        {"two archives", {{"archive_1a2b", "first site"}, {"archive_3c4d", "second site"}}, false},
        {"across file systems", {{"archive_5e6f", std::string(300'000, 's')}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Contents inboxBefore = FolderContents(Inbox());
        WriteResponseArchive(Response(), c.members);
        std::vector<std::string> arguments = {"-run"};
        if (c.otherFileSystem) {
            if (other.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
            arguments.insert(arguments.end(), {"-temp", other.Path().string()});
        }

        const ProgramResult result = tool_.Run(arguments);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(result.out.ends_with("Operation successfully completed.\n")) << result.out;
        // The expectation grows with the rounds: the third one expects archive_older, the two
        // archives of the second case and archive_5e6f. Vectors compare in order, so the appended
        // members have to be sorted in by name.
        Contents expected = inboxBefore;
        expected.insert(expected.end(), c.members.begin(), c.members.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderContents(Inbox()), expected);
        EXPECT_FALSE(std::filesystem::exists(Response()));
        if (c.otherFileSystem) {
            // The folder given with -temp must be empty again, so the unpacked archives and their
            // temporary folder are gone after the import.
            EXPECT_TRUE(FolderContents(other.Path()).empty());
        }
    }
}

// The server's own entry of an archive's name stops the import before any archive moves,
// whichever of the archives it stands in the way of.
TEST_F(ImportProgramTest, AnEntryOfAnArchivesNameStopsTheImportBeforeAnyMove) {
    // With three archives and the obstacle at the second or third, an import that looked up each
    // name only just before its move could already have delivered another archive.
    const Contents members = {
        {"archive_1", "first"}, {"archive_2", "second"}, {"archive_3", "third"}};
    struct Case {
        const char* name;
        std::string archive;
        std::function<void(const std::filesystem::path&)> place;
    };
    // The bytes "second and more" begin with all of archive_2's "second", so a comparison that
    // stopped at the archive's length would wrongly count the entry as delivered.
    const Case cases[] = {
        {"a file of other bytes", "archive_2",
         [](const std::filesystem::path& at) { WriteBytes(at.string(), "the server's own"); }},
        {"a file that starts with the same bytes", "archive_2",
         [](const std::filesystem::path& at) { WriteBytes(at.string(), "second and more"); }},
        {"the last archive's name", "archive_3",
         [](const std::filesystem::path& at) { WriteBytes(at.string(), "the server's own"); }},
        {"a symbolic link to nothing", "archive_2",
         [](const std::filesystem::path& at) {
             // The link's target doesn't exist, so a check that follows links would take the name
             // for free.
             std::filesystem::create_symlink("/nonexistent/archive", at);
         }},
        {"a folder", "archive_2",
         [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        // Only a regular file in the inbox is an archive that reached the server.
        {"a symbolic link to a file of the archive's bytes", "archive_2",
         [this](const std::filesystem::path& at) {
             WriteBytes(elsewhere_.Join("archive_2"), "second");
             std::filesystem::create_symlink(elsewhere_.Path() / "archive_2", at);
         }},
        {"a pipe, which no reader may wait on", "archive_2",
         [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResponseArchive(Response(), members);
        const std::string response = ReadBytes(Response().string());
        const std::filesystem::path inTheWay = Inbox() / c.archive;
        c.place(inTheWay);

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, kBanner);
        // The error has three layers: the tool log's line from ForArchive, the step that was under
        // way, and the file error itself, whose 80 comes from mapping EEXIST. Only the start is
        // compared, so text may follow.
        EXPECT_TRUE(result.err.starts_with(
            "ERROR: Failed to move archive " + c.archive +
            " to Inbox of the server.\nERROR: Could not move the archive " + c.archive +
            " into the inbox " + Inbox().string() + ": " + inTheWay.string() +
            " is already there.\nERROR: File I/O error occured: 80 File error \"class "
            "FileFoundError\" on \"" +
            inTheWay.string() + "\""))
            << result.err;
        // Only names are compared, because the entry may be a folder, a dangling link or a pipe,
        // and reading a pipe without a writer would block.
        EXPECT_EQ(EntryNames(Inbox()), (std::vector<std::string>{c.archive, "archive_older"}));
        EXPECT_EQ(ReadBytes(Response().string()), response);
        // Removes the entry itself: for a link, the file it leads to stays in elsewhere_. The name
        // has to be free before the next case places its own entry there.
        std::filesystem::remove(inTheWay);
    }
}

// An archive that an earlier import moved before it stopped is in the inbox with the same
// bytes: it counts as delivered, and the import completes. A regular file counts, also one
// with another name elsewhere.
TEST_F(ImportProgramTest, AnArchiveAlreadyDeliveredCountsAsMoved) {
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "a hard link of a file elsewhere" : "a file");
        WriteResponseArchive(Response(), {{"archive_1", "first"}, {"archive_2", "second"}});
        if (hardLink) {
            WriteBytes(elsewhere_.Join("archive_2"), "second");
            // A hard link can't cross file systems, so this needs elsewhere_ and the inbox to be
            // on the same one.
            std::filesystem::create_hard_link(elsewhere_.Path() / "archive_2",
                                              Inbox() / "archive_2");
        } else {
            WriteBytes((Inbox() / "archive_2").string(), "second");
        }

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(FolderContents(Inbox()), (Contents{{"archive_1", "first"},
                                                     {"archive_2", "second"},
                                                     {"archive_older", "older"}}));
        EXPECT_FALSE(std::filesystem::exists(Response()));
        // Without this the second round could not create its hard link, since archive_2 would
        // already exist.
        std::filesystem::remove(Inbox() / "archive_1");
        std::filesystem::remove(Inbox() / "archive_2");
    }
}

// Ctrl-C during an import, here as the first archive is unpacked, stops it there; the run
// says what it left.
TEST_F(ImportProgramTest, CtrlCStopsTheImportAndSaysWhatItLeft) {
    WriteResponseArchive(Response(),
                         {{"archive_1", std::string(1u << 20, '1')}, {"archive_2", "second"}});
    const std::string response = ReadBytes(Response().string());
    // The preloaded library acts inside the program that Run starts, not in this test, so both
    // variables must be set before the run.
    tool_.AddEnvironment(std::string("LD_PRELOAD=") + FERRIO_CALL_FAULT_PRELOAD);
    // The first archive's place where the response is unpacked.
    tool_.AddEnvironment("FERRIO_TEST_OPEN_INTERRUPTS=archive_1");

    const ProgramResult result = tool_.Run({"-run"});

    EXPECT_EQ(result.exitCode, 1);
    // This is the wording ThrowImportCancelled uses when no archive was moved; the interrupt comes
    // during unpacking, before the first move.
    EXPECT_EQ(result.err, "ERROR: Execution Terminated.\nERROR: The import of the response file " +
                              Response().string() +
                              " was cancelled: the response file is kept, and the server's inbox " +
                              Inbox().string() + " is as it was.\n");
    EXPECT_EQ(FolderContents(Inbox()), (Contents{{"archive_older", "older"}}));
    EXPECT_EQ(ReadBytes(Response().string()), response);
}

TEST_F(ImportProgramTest, FailuresBeforeAnyMoveLeaveTheResponseAndTheInbox) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string errorPart;
    };
    // The cases fail at successive stages: at the database connection, at the lookup of the inbox
    // folder, and while unpacking.
    const Case cases[] = {
        {"database of another version",
         [this] { Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.105'"); },
         "requires a database version of 'Razazirevu 9.106'"},
        {"no storage folder setting",
         [this] {
             // The file is rewritten with the DSN still in it, so that the missing StoragePath is
             // what stops the import.
             WriteBytes(tool_.Join("registry/machine.reg"),
                        "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database]\n"
                        "\"DSN\"=\"FerrioServer\"\n");
         },
         "Ruzodazuri Rarede/StoragePath regkey missing"},
        {"cut response",
         [this] {
             // Half of the bytes keep the beginning of the archive but lose its end. The case asks
             // only for some error, as the wording depends on where the cut falls.
             const std::string bytes = ReadBytes(Response().string());
             WriteBytes(Response().string(), bytes.substr(0, bytes.size() / 2));
         },
         "ERROR: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round first restores the version, the settings and the response, since the case
        // before it has broken one of them.
        Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.106'");
        WriteMachineSettings(ServerSettings::Complete);
        WriteResponseArchive(Response(), {{"archive_1", std::string(5000, '1')}});
        c.arrange();
        // Read after arrange, because the cut response is itself what the failed import must leave
        // unchanged.
        const std::string response = ReadBytes(Response().string());

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        EXPECT_EQ(FolderContents(Inbox()), (Contents{{"archive_older", "older"}}));
        EXPECT_EQ(ReadBytes(Response().string()), response);
    }
}

// Reports the given free bytes for the inbox's volume, and the truth for every other.
class InboxWithFreeBytes : public WindowsPlatform::FileSystemCalls {
public:
    InboxWithFreeBytes(std::string inbox, std::uint64_t free)
        : inbox_(std::move(inbox)), free_(free) {}
    // The real call runs first and fills the other fields, and its result is returned as it is.
    // With a fragment size of 1, available blocks times fragment size gives exactly free_ bytes.
    // Paths are matched by prefix, so those below the inbox get the same figure.
    int StatVfs(const char* path, struct statvfs* status) override {
        const int result = FileSystemCalls::StatVfs(path, status);
        if (std::string_view(path).starts_with(inbox_)) {
            status->f_frsize = 1;
            status->f_bavail = free_;
        }
        return result;
    }

private:
    std::string inbox_;
    std::uint64_t free_;
};

// The import runs in the test's own process, because replaced file calls would have no effect in a
// separately started program.
class InboxSpaceTest : public testing_support::InProcessImportTest {};

// Archives copied into the inbox from another file system need room there for all of
// them, checked before the first copy; archives that a rename moves need none.
TEST_F(InboxSpaceTest, AnInboxWithoutRoomForEveryCopyStopsTheImportBeforeTheFirst) {
    const OtherFileSystemFolder other;
    if (other.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string site(100'000, 's');
    const Contents members = {{"archive_1", site}, {"archive_2", site}, {"archive_3", site}};
    struct Case {
        const char* name;
        std::uint64_t free;
        bool otherFileSystem;
        Contents inboxBefore;
        // Empty when the import completes.
        std::string refusal;
    };
    // Three copies need 3 × 100,000 = 300,000 bytes, more than the 250,000 free. With archive_2
    // already delivered only 200,000 are needed, which equals the free space and is enough. Within
    // one file system even 0 free bytes don't matter.
    const Case cases[] = {
        {"room for two of three copies",
         250'000,
         true,
         {},
         "There is not enough space in the server's inbox " + Inbox().string() +
             " for the site archives of the response: they need 300000 bytes free, and 250000 "
             "are free"},
        {"room for the two copies that are not there yet",
         200'000,
         true,
         {{"archive_2", site}},
         ""},
        {"no room, but moved within one file system", 0, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.inboxBefore)
            WriteBytes((Inbox() / name).string(), bytes);
        WriteResponseArchive(Response(), members);
        const std::string response = ReadBytes(Response().string());
        InboxWithFreeBytes volume(Inbox().string(), c.free);
        std::string refusal;
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(volume);
            try {
                if (c.otherFileSystem) {
                    // Nothing sets this interruptor; it is passed only to reach the argument for
                    // the temporary root.
                    Interruptor never;
                    Import(never, other.Path());
                } else {
                    Import();
                }
            } catch (const InboxLacksSpace& error) {
                refusal = error.GetMessageText();
            }
        }

        EXPECT_EQ(refusal, c.refusal);
        if (c.refusal.empty()) {
            EXPECT_EQ(FolderContents(Inbox()), members);
            EXPECT_FALSE(std::filesystem::exists(Response()));
        } else {
            EXPECT_EQ(FolderContents(Inbox()), c.inboxBefore);
            EXPECT_EQ(ReadBytes(Response().string()), response);
        }
        // Holds after a refusal as well as after a success: the unpacked archives don't outlive
        // the import.
        EXPECT_TRUE(FolderContents(other.Path()).empty());
        // Successful cases are compared with the members alone, so the inbox has to be empty
        // before the next case fills it.
        for (const auto& entry : std::filesystem::directory_iterator(Inbox()))
            std::filesystem::remove(entry.path());
    }
}

}  // namespace
