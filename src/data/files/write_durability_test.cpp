/*
 * Counts and fails the system calls behind FinishWrite and FinishMove with FileCallFaults, on real
 * files in a scratch folder. The first test follows one write from the sink to the move for each
 * durability; the second injects one fault at a time into the folder flush and checks which of
 * them reach the caller.
 */
#include "data/files/write_durability.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "data/files/file_data_sink.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::FileCallFaults;
using WindowsPlatform::FileWritingPath;
using WindowsPlatform::ScopedFileSystemCalls;

struct DurabilityCase {
    const char* name;
    WriteDurability durability;
    int fileFlushes;
    int folderFlushes;
};

// The flush counts are for one file: SurvivesCrash makes two FSync calls in all, one at the sink's
// end and one for the folder, the others none.
constexpr DurabilityCase kCases[] = {
    {"survives a crash", WriteDurability::SurvivesCrash, 1, 1},
    {"working file", WriteDurability::WorkingFile, 0, 0},
    {"flushed by its mover", WriteDurability::FlushedByMover, 0, 0},
};

TEST(WriteDurability, OnlyAWriteThatMustSurviveACrashReachesTheDisk) {
    for (const DurabilityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory scratch;
        const FileLocation location(scratch.Join("response"));
        FileWritingPath file(location, FileWritingPath::Mode::CreateAlways);
        // Installed after the file is opened, so the Open calls counted below are only the
        // folder's.
        FileCallFaults calls;
        ScopedFileSystemCalls installed(calls);

        FileDataSink sink(file, 0, c.durability);
        const std::string bytes = "bytes";
        sink.Start();
        sink.Receive(bytes.data(), bytes.data() + bytes.size());
        sink.Finish();
        EXPECT_EQ(calls.calls["FSync"], c.fileFlushes);

        FinishMove(location, c.durability);
        // The counter runs on from the sink's flush: 1 + 1 for SurvivesCrash, 0 + 0 for the
        // others.
        EXPECT_EQ(calls.calls["FSync"], c.fileFlushes + c.folderFlushes);
        // The folder is opened only to be flushed.
        EXPECT_EQ(calls.calls["Open"], c.folderFlushes);
        EXPECT_EQ(testing_support::ReadBytes(scratch.Join("response")), "bytes");
    }
}

struct FolderFlushFault {
    const char* call;
    int error;
    // Whether FinishMove must raise the error or pass over it.
    bool reported;
};

TEST(WriteDurability, AFailedFolderFlushAfterTheMoveIsReportedWithTheFolder) {
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("list.txt"), "in place");
    const FolderFlushFault faults[] = {
        {"FSync", EIO, true},
        {"FSync", ENOSPC, true},
        {"Open", EIO, true},
        // The folder opened, so its flush was the user's to make, and it failed.
        {"FSync", EACCES, true},
        {"FSync", EPERM, true},
        // A file system without folder flushes keeps names as it does.
        {"FSync", EINVAL, false},
        // A folder the user may write but not open is left as the system keeps it.
        {"Open", EACCES, false},
    };
    for (const FolderFlushFault& fault : faults) {
        SCOPED_TRACE(std::string(fault.call) + " " + std::to_string(fault.error));
        // Fresh for each fault, so one left over cannot fail the next round.
        FileCallFaults calls;
        calls.Fail(fault.call, {fault.error, 1, ""});
        ScopedFileSystemCalls installed(calls);
        const FileLocation moved(scratch.Join("list.txt"));
        if (!fault.reported) {
            EXPECT_NO_THROW(FinishMove(moved, WriteDurability::SurvivesCrash));
            continue;
        }
        try {
            FinishMove(moved, WriteDurability::SurvivesCrash);
            ADD_FAILURE() << "a failed flush passed as done";
        } catch (const FileIOError& error) {
            EXPECT_EQ(error.GetFirstPath(), scratch.Path().string());
        }
        // The error tells of the name's durability only; the file stays where the move put it.
        EXPECT_EQ(testing_support::ReadBytes(scratch.Join("list.txt")), "in place");
    }
    // A name without a folder lies in the working folder, which is flushed instead.
    FileCallFaults calls;
    // No fault is set here, so the single FSync counted is the folder's. FinishMove does not touch
    // the file, so none of that name is needed.
    ScopedFileSystemCalls installed(calls);
    EXPECT_NO_THROW(FinishMove(FileLocation("FerrioResponse"), WriteDurability::SurvivesCrash));
    EXPECT_EQ(calls.calls["FSync"], 1);
}

}  // namespace
