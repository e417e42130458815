#include "data/files/write_durability.h"

#include <gtest/gtest.h>

#include <string>

#include "data/files/file_data_sink.h"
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
        FileCallFaults calls;
        ScopedFileSystemCalls installed(calls);

        FileDataSink sink(file, 0, c.durability);
        const std::string bytes = "bytes";
        sink.Start();
        sink.Receive(bytes.data(), bytes.data() + bytes.size());
        sink.Finish();
        EXPECT_EQ(calls.calls["FSync"], c.fileFlushes);

        FinishMove(location, c.durability);
        EXPECT_EQ(calls.calls["FSync"], c.fileFlushes + c.folderFlushes);
        // The folder is opened only to be flushed.
        EXPECT_EQ(calls.calls["Open"], c.folderFlushes);
        EXPECT_EQ(testing_support::ReadBytes(scratch.Join("response")), "bytes");
    }
}

TEST(WriteDurability, AFailedFolderFlushAfterTheMoveIsNotReported) {
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("list.txt"), "in place");
    for (const char* call : {"Open", "FSync"}) {
        SCOPED_TRACE(call);
        FileCallFaults faults;
        faults.Fail(call, {EIO, 1, ""});
        ScopedFileSystemCalls installed(faults);
        EXPECT_NO_THROW(
            FinishMove(FileLocation(scratch.Join("list.txt")), WriteDurability::SurvivesCrash));
    }
    // A name without a folder lies in the working folder, which is flushed instead.
    FileCallFaults calls;
    ScopedFileSystemCalls installed(calls);
    EXPECT_NO_THROW(FinishMove(FileLocation("FerrioResponse"), WriteDurability::SurvivesCrash));
    EXPECT_EQ(calls.calls["FSync"], 1);
}

}  // namespace
