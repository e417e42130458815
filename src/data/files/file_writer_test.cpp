#include "data/files/file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;
using WindowsPlatform::FileWritingPath;

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// How the kernel's copy behaves in a case: at most `most` bytes a call, and once
// `stopAfter` bytes are copied in all, the failure `error` (0: the source has ended).
struct KernelScript {
    std::size_t most = std::numeric_limits<std::size_t>::max();
    std::uint64_t stopAfter = kUnlimited;
    int error = 0;
};

class ScriptedKernel : public WindowsPlatform::FileSystemCalls {
public:
    explicit ScriptedKernel(KernelScript script) : script_(script) {}
    ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                          std::size_t length) override {
        if (copied_ >= script_.stopAfter) {
            errno = script_.error;
            return script_.error == 0 ? 0 : -1;
        }
        length = std::min<std::uint64_t>({length, script_.most, script_.stopAfter - copied_});
        const ssize_t done = FileSystemCalls::CopyFileRange(from, fromOffset, to, toOffset, length);
        if (done > 0) copied_ += static_cast<std::uint64_t>(done);
        return done;
    }

private:
    KernelScript script_;
    std::uint64_t copied_ = 0;
};

std::string Numbered(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('a' + i % 26 + i / 997 % 3);
    return bytes;
}

// Copies 20000 bytes from offset 100 of the source behind "head" in the target, the
// kernel as the script says, and the rest through Write, as its callers complete a copy.
TEST(FileWriterTest, CopyInKernelStopsWhereTheKernelStopsAndTheRestIsWritten) {
    const struct {
        const char* name;
        KernelScript kernel;
        std::uint64_t copiedInKernel;
    } cases[] = {
        {"the kernel copies all at once", {}, 20000},
        {"the kernel copies a little at a time", {.most = 999}, 20000},
        {"the kernel refuses (another file system)", {.stopAfter = 0, .error = EXDEV}, 0},
        {"the file system has no such call", {.stopAfter = 0, .error = EOPNOTSUPP}, 0},
        {"a failure part-way", {.most = 4096, .stopAfter = 10000, .error = EIO}, 10000},
        {"the source ends early", {.stopAfter = 5000}, 5000},
    };
    testing_support::ScratchDirectory scratch;
    const std::string source = Numbered(30000);
    testing_support::WriteBytes(scratch.Join("source"), source);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedKernel kernel(c.kernel);
        const WindowsPlatform::ScopedFileSystemCalls scoped(kernel);
        FileReadingPath from(FileLocation(scratch.Join("source")), FileShare::Read);
        FileWritingPath to(FileLocation(scratch.Join("target")),
                           FileWritingPath::Mode::CreateAlways);
        FileWriter writer(to, 0);
        writer.Write(std::string_view("head"));

        const std::uint64_t copied = writer.CopyInKernel(from, 100, 20000);
        EXPECT_EQ(copied, c.copiedInKernel);
        EXPECT_EQ(writer.GetOffset(), 4 + copied);
        writer.Write(source.substr(100 + copied, 20000 - copied));
        to.Close();
        EXPECT_EQ(testing_support::ReadBytes(scratch.Join("target")),
                  "head" + source.substr(100, 20000));
    }
}

// The fault double stands for a kernel without copies, so that tests see every byte in
// PRead and PWrite; allowed, its copies come short as its writes do.
TEST(FileWriterTest, TheFaultDoubleCopiesInTheKernelOnlyWhenAllowed) {
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("source"), Numbered(5000));
    FileReadingPath from(FileLocation(scratch.Join("source")), FileShare::Read);
    FileWritingPath to(FileLocation(scratch.Join("target")), FileWritingPath::Mode::CreateAlways);
    FileWriter writer(to, 0);
    testing_support::FileCallFaults calls;
    const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
    EXPECT_EQ(writer.CopyInKernel(from, 0, 5000), 0u);
    EXPECT_EQ(writer.GetOffset(), 0u);
    calls.AllowKernelCopies();
    calls.LimitWrites(1000);
    EXPECT_EQ(writer.CopyInKernel(from, 0, 5000), 5000u);
    EXPECT_EQ(calls.calls["CopyFileRange"], 6);  // the refused one and five of 1000 bytes
    to.Close();
    EXPECT_EQ(testing_support::ReadBytes(scratch.Join("target")), Numbered(5000));
}

// Skipped bytes grow a shorter file (as a gap that reads as zeros) and leave a longer
// one as long as it was; the next write lands after them either way.
TEST(FileWriterTest, SkipAheadMovesPastBytesLeftToAnotherWriter) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"at the end", "ab", std::string("ab\0\0\0cd", 7)},
        {"inside the file", "abcdefghij", "abcdecdhij"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory scratch;
        testing_support::WriteBytes(scratch.Join("file"), c.before);
        {
            FileWritingPath file(FileLocation(scratch.Join("file")),
                                 FileWritingPath::Mode::OpenAlways);
            FileWriter writer(file, 2);
            writer.SkipAhead(3);
            EXPECT_EQ(writer.GetOffset(), 5u);
            writer.Write("cd");
        }
        EXPECT_EQ(testing_support::ReadBytes(scratch.Join("file")), c.after);
    }
}

}  // namespace
