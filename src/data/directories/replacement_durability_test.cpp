// The replacing writers keep the durability they are given: a file that must survive a
// crash reaches the disk before its move and its name after it; a file moved on later
// only its bytes; a working file neither.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/directories/file_replacing_data_sink.h"
#include "data/directories/temporary_file.h"
#include "data/files/file_writer.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::FileCallFaults;
using WindowsPlatform::ScopedFileSystemCalls;

// Writes "bytes" to the target through one replacing writer.
using ReplacingWrite = std::function<void(const FileLocation& target, WriteDurability)>;

void ThroughTheSink(const FileLocation& target, WriteDurability durability) {
    FileReplacingDataSink sink;
    sink.SetTarget(target, target, durability);
    const std::string bytes = "bytes";
    sink.Start();
    sink.Receive(bytes.data(), bytes.data() + bytes.size());
    sink.Finish();
}

void ThroughATemporaryFile(const FileLocation& target, WriteDurability durability) {
    TemporaryFile file(target);
    FileWriter(file.GetFile(), 0).Write("bytes");
    file.MoveTo(target, durability);
}

TEST(ReplacementDurability, OnlyAFileThatMustSurviveACrashAndItsNameAreFlushed) {
    const struct {
        const char* name;
        ReplacingWrite write;
    } writers[] = {{"replacing sink", ThroughTheSink}, {"temporary file", ThroughATemporaryFile}};
    for (const auto& writer : writers) {
        for (const auto& [durability, flushes] : {std::pair{WriteDurability::SurvivesCrash, 2},
                                                  {WriteDurability::FlushedByMover, 0},
                                                  {WriteDurability::WorkingFile, 0}}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(flushes) + " flushes");
            testing_support::ScratchDirectory scratch;
            testing_support::WriteBytes(scratch.Join("target"), "old");
            FileCallFaults calls;
            ScopedFileSystemCalls installed(calls);
            writer.write(FileLocation(scratch.Join("target")), durability);
            // The file before its move, the folder after it.
            EXPECT_EQ(calls.calls["FSync"], flushes);
            EXPECT_EQ(testing_support::ReadBytes(scratch.Join("target")), "bytes");
        }
    }
}

TEST(ReplacementDurability, AFailedFlushLeavesTheTargetAsItWas) {
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("target"), "old");
    FileCallFaults faults;
    faults.Fail("FSync", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    FileReplacingDataSink sink;
    sink.SetTarget(FileLocation(scratch.Join("target")), FileLocation(scratch.Join("target")),
                   WriteDurability::SurvivesCrash);
    const std::string bytes = "new";
    sink.Start();
    sink.Receive(bytes.data(), bytes.data() + bytes.size());
    EXPECT_THROW(sink.Finish(), FileIOError);
    EXPECT_EQ(testing_support::ReadBytes(scratch.Join("target")), "old");
}

}  // namespace
