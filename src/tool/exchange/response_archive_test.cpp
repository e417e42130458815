/*
 * Packs small folders into a response archive and reads the result back, then repeats the packing
 * with file system calls made to fail. The fixture keeps the archive folder, the temporary root
 * and the response side by side in one scratch folder, so leftovers in any of them can be seen.
 * Fault objects are installed for the length of a block around the packing, which keeps the
 * reading and checking afterwards on the ordinary calls. The failure tests place an earlier
 * response first and compare its bytes after the exception.
 */
#include "tool/exchange/response_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/archive/archive_format.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "foundation/time/date_time.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using exchange_test_support::MemberNames;
using exchange_test_support::ReadResponseMembers;
using testing_support::EntryNames;
using testing_support::FileCallFaults;
using testing_support::ScratchDirectory;

// The stream is a temporary object that is closed at the end of the statement, so the bytes are in
// the file when the function returns. An existing file is replaced.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every whole-second time text between the two instants, as the archive writes them.
std::vector<std::string> TimeTextsBetween(TimeInterval first, TimeInterval last) {
    // The interval counts microseconds, so this is one second.
    constexpr TimeInterval kSecond = 1'000'000;
    std::vector<std::string> texts;
    // The start is rounded down to a whole second, because a member's time text has no fractions.
    // From 2.7 s to 4.1 s the loop gives 2, 3 and 4.
    for (TimeInterval t = first - first % kSecond; t <= last; t += kSecond)
        texts.emplace_back(FormatTimeIntervalAsDateTime(t, ZoneOffset{}).view());
    return texts;
}

// Gives each test fresh folders but no response file, so a test about an earlier response has to
// write one. The paths are built from scratch_, which must stay declared before them.
class ResponseArchiveTest : public ::testing::Test {
protected:
    ResponseArchiveTest() {
        fs::create_directories(archives_);
        fs::create_directories(temporaryRoot_);
    }

    // Without an argument the working folder goes to the system's temporary folder. Tests that
    // look for leftovers pass temporaryRoot_, which they can inspect.
    void Pack(std::optional<FileLocation> temporaryRoot = std::nullopt) {
        WriteResponseArchive(FileLocation(archives_.string()), FileLocation(response_.string()),
                             temporaryRoot, ResponseMessages::Quiet);
    }

    ScratchDirectory scratch_;
    const fs::path archives_ = scratch_.Path() / "archives";
    const fs::path temporaryRoot_ = scratch_.Path() / "work";
    const fs::path response_ = scratch_.Path() / "FerrioResponse";
};

TEST_F(ResponseArchiveTest, EveryEntryBecomesOneMemberStampedWithThePackingTime) {
    // Written in the reverse of the order in which the members are expected, so that the order of
    // creation cannot pass for the listing order.
    WriteFile(archives_ / "archive_2", "second site");
    WriteFile(archives_ / "archive_1", std::string(200'000, 'x') + "first site");
    fs::create_directory(archives_ / "nested");
    // A file inside the subfolder must not show up, since the folder is packed as an entry without
    // its contents.
    WriteFile(archives_ / "nested" / "inner", "not packed");
    for (const char* name : {"archive_1", "archive_2", "nested"}) {
        // An old file time that the members must not take.
        fs::last_write_time(archives_ / name, fs::file_time_type{});
    }
    // The packing time is not known exactly, so it is enclosed between two clock readings and a
    // member may carry any second between them.
    const TimeInterval before = GetCurrentSystemTime();
    Pack();
    const TimeInterval after = GetCurrentSystemTime();

    const auto members = ReadResponseMembers(response_);
    EXPECT_EQ(MemberNames(members),
              (std::vector<std::string>{"archive_1", "archive_2", "nested/"}));
    // Ends the test on a wrong number of members before they are read by index.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].content, std::string(200'000, 'x') + "first site");
    EXPECT_EQ(members[1].content, "second site");
    EXPECT_EQ(members[2].content, "");
    const std::vector<std::string> packingTimes = TimeTextsBetween(before, after);
    for (const auto& member : members) {
        SCOPED_TRACE(member.name);
        // The old file times set above lie outside the enclosed span, so a member that took its
        // file's time would not be found.
        EXPECT_NE(std::find(packingTimes.begin(), packingTimes.end(), member.timeText),
                  packingTimes.end())
            << member.timeText;
    }
}

TEST_F(ResponseArchiveTest, AnEmptyFolderGivesAResponseWithoutMembersOverAnOldOne) {
    // The old bytes are no archive, so reading the response back without members also shows that
    // it was replaced.
    WriteFile(response_, "response of an earlier run");
    Pack();
    EXPECT_TRUE(ReadResponseMembers(response_).empty());
}

TEST_F(ResponseArchiveTest, TheTemporaryResponseIsWrittenInTheTemporaryRoot) {
    WriteFile(archives_ / "archive_1", "site");
    FileCallFaults calls;
    testing_support::LogCapture log({"debug"});
    {
        // Installed for this block alone, so the recorded free space query comes from the packing
        // and not from the checks after it.
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        Pack(FileLocation(temporaryRoot_.string()));
    }
    // The free space is asked of the volume of the temporary file, at its working folder
    // in the temporary root.
    const fs::path asked(calls.lastStatVfsPath);
    // The parent is compared first because the working folder has a name of its own below the
    // root, of which the test knows just the beginning.
    EXPECT_EQ(asked.parent_path(), temporaryRoot_);
    EXPECT_TRUE(asked.filename().string().starts_with("ferrio-work-")) << asked;
    const std::vector<std::string> lines = log.Lines();
    // Four debug lines are expected. The messages that the same run sends through LogToFile are
    // not among them, and the free space line appears because the debug channel is on.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "debug: Creating temporaryFerrioResponse...");
    EXPECT_TRUE(lines[1].starts_with("debug: Free space for temporaryFerrioResponse=")) << lines[1];
    EXPECT_EQ(lines[2], "debug: temporary FerrioResponse created.");
    EXPECT_EQ(lines[3], "debug: FerrioResponse replaced.");
    // Both the temporary file and its working folder must be gone after a successful run.
    EXPECT_TRUE(EntryNames(temporaryRoot_).empty());
    EXPECT_EQ(MemberNames(ReadResponseMembers(response_)), std::vector<std::string>{"archive_1"});
}

// The response is what the user carries to the server: once it is said to be created, a
// crash must not take its bytes or its name.
TEST_F(ResponseArchiveTest, TheResponseReachesTheDiskWithItsName) {
    WriteFile(archives_ / "archive_1", "site");
    FileCallFaults calls;
    {
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        Pack(FileLocation(temporaryRoot_.string()));
    }
    // Its bytes before the move, and its folder after it.
    EXPECT_GE(calls.calls["FSync"], 2);

    // Puts known bytes in place of the response just packed, so that the check after the failure
    // can tell whether it was touched.
    WriteFile(response_, "response of an earlier run");
    FileCallFaults failing;
    // Makes the first sync fail, the one for the bytes of the temporary file. It comes before the
    // move, so the earlier response must still be there.
    failing.Fail("FSync", {EIO, 1, ""});
    {
        const WindowsPlatform::ScopedFileSystemCalls scoped(failing);
        EXPECT_THROW(Pack(FileLocation(temporaryRoot_.string())), FileIOError);
    }
    EXPECT_EQ(tool_test_support::ReadWholeFile(response_), "response of an earlier run");
    EXPECT_TRUE(EntryNames(temporaryRoot_).empty());

    // A response whose name may not survive a crash is not said to be created.
    FileCallFaults folderFailing;
    // Lets one sync pass and fails the second, the one for the folder. By then the file has been
    // moved, so this part checks the exception and the cleanup but not the old bytes.
    folderFailing.Fail("FSync", {.error = EIO, .times = 1, .pathPart = "", .after = 1});
    {
        const WindowsPlatform::ScopedFileSystemCalls scoped(folderFailing);
        EXPECT_THROW(Pack(FileLocation(temporaryRoot_.string())), FileIOError);
    }
    // Exactly two calls show that the failure hit the second sync and that nothing was synced
    // after it.
    EXPECT_EQ(folderFailing.calls["FSync"], 2);
    EXPECT_TRUE(EntryNames(temporaryRoot_).empty());
}

// A failure at any step leaves the earlier response as it was and no temporary file.
TEST_F(ResponseArchiveTest, AFailureKeepsTheEarlierResponseAndLeavesNoTemporaryFile) {
    // Each case has one function that prepares the fault and another that runs the packing and
    // expects its own exception type, since the type cannot be stored as a value in the table.
    const struct {
        const char* what;
        std::function<void(const fs::path& archives, FileCallFaults& calls)> arrange;
        std::function<void(const std::function<void()>&)> expectThrow;
    } cases[] = {
        {"a member of 4 GiB does not fit the 32-bit size",
         [](const fs::path& archives, FileCallFaults&) {
             // Sets the length of the file without writing its contents, so the test gets a member
             // at the size limit without producing 4 GiB of data.
             fs::resize_file(archives / "archive_2", kArchiveSizeLimit32);
         },
         [](const std::function<void()>& pack) {
             EXPECT_THROW(pack(), ArchiveWriterFileTooBigError);
         }},
        {"the disk fills up while members are written",
         [](const fs::path&, FileCallFaults& calls) {
             // The first write goes through and a later one fails, so the archive is already
             // partly written when the error comes.
             calls.Fail("PWrite", {.error = ENOSPC, .times = -1, .pathPart = "", .after = 1});
         },
         [](const std::function<void()>& pack) { EXPECT_THROW(pack(), DiskFullError); }},
        {"a member cannot be opened",
         [](const fs::path&, FileCallFaults& calls) {
             // The fault applies to paths that contain "archive_2". The first member can still be
             // opened, so the failure falls in the middle of the loop over the folder.
             calls.Fail("Open",
                        {.error = EACCES, .times = -1, .pathPart = "archive_2", .after = 0});
         },
         [](const std::function<void()>& pack) { EXPECT_THROW(pack(), FilePermissionError); }},
        {"the finished response cannot be moved into place",
         [](const fs::path&, FileCallFaults& calls) {
             // The archive is complete at this point and just the move fails, which is the last
             // moment at which the earlier response has to survive.
             calls.Fail("Rename", {.error = EIO, .times = -1, .pathPart = ""});
         },
         [](const std::function<void()>& pack) { EXPECT_THROW(pack(), FileIOError); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A scratch folder for each case, in place of the fixture's, keeps the enlarged file and
        // any leftovers of one case out of the next.
        ScratchDirectory scratch;
        const fs::path archives = scratch.Path() / "archives";
        const fs::path temporaryRoot = scratch.Path() / "work";
        const fs::path response = scratch.Path() / "FerrioResponse";
        fs::create_directories(archives);
        fs::create_directories(temporaryRoot);
        WriteFile(archives / "archive_1", std::string(300'000, 'a'));
        WriteFile(archives / "archive_2", "b");
        WriteFile(response, "response of an earlier run");
        FileCallFaults calls;
        // Has to follow the writing of the files, because one case resizes "archive_2", and to
        // precede the block in which the faults are installed.
        c.arrange(archives, calls);
        {
            const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
            c.expectThrow([&] {
                WriteResponseArchive(FileLocation(archives.string()),
                                     FileLocation(response.string()),
                                     FileLocation(temporaryRoot.string()), ResponseMessages::Quiet);
            });
        }
        EXPECT_EQ(tool_test_support::ReadWholeFile(response), "response of an earlier run");
        EXPECT_TRUE(EntryNames(temporaryRoot).empty());
        // The folder of the response is checked as well, so a temporary file left beside the
        // response would be noticed.
        EXPECT_EQ(EntryNames(scratch.Path()),
                  (std::vector<std::string>{"FerrioResponse", "archives", "work"}));
    }
}

}  // namespace
