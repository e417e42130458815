/*
 * Runs the copies against real files in a scratch folder. A FileWriter first grows the output over
 * each place with SkipAhead, then Copy fills it, and the first test reads the output back through
 * its descriptor and its path rather than through the mapping. Failures come from injected PRead
 * errors, from a size beyond the source's bytes or from a throwing action. In each test the copies
 * are declared after the writer and the output, so they end first.
 */
#include "data/files/mapped_file_copies.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/files/file_writer.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;
using WindowsPlatform::FileWritingPath;

namespace {

std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // i * 13 alone repeats every 256 bytes; i / 509 shifts the pattern along the way, so a block
    // copied from a wrong place shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 13 + i / 509);
    return bytes;
}

class MappedFileCopiesTest : public ::testing::Test {
protected:
    MappedFileCopiesTest()
        : output_(FileLocation(scratch_.Join("output")), FileWritingPath::Mode::CreateAlways) {}

    std::unique_ptr<FileReadingPath> Source(const std::string& name, const std::string& bytes) {
        testing_support::WriteBytes(scratch_.Join(name), bytes);
        return std::make_unique<FileReadingPath>(FileLocation(scratch_.Join(name)),
                                                 FileShare::Read);
    }
    // Writes bytes at the output's end the way a writer of records between the places does.
    void Append(FileWriter& writer, const std::string& bytes) {
        writer.Write(bytes.data(), bytes.data() + bytes.size());
    }
    std::string Output() const { return testing_support::ReadBytes(scratch_.Join("output")); }

    testing_support::ScratchDirectory scratch_;
    FileWritingPath output_;
};

// Sources of every size around the windows, between records that the copies must leave
// as they are, more of them than may be open at once: the output is the records and the
// sources in order, and each source is told copied once, after its bytes are in place.
TEST_F(MappedFileCopiesTest, CopiesEverySourceToItsPlaceBetweenTheRecords) {
    constexpr std::uint64_t kWindow = MappedFileCopies::kWindowSize;
    // 0 takes the path without helpers; the others sit on either side of a page and of a window,
    // and the last covers more than three windows.
    std::vector<std::size_t> sizes = {0,           1,       4095,        4096,
                                      kWindow - 7, kWindow, kWindow + 1, 3 * kWindow + 4099};
    // These 306 sources, 302 of them not empty, hold 14,073 bytes and lie in one window, so Copy
    // reaches 256 open sources with that window still gathering and has to hand it over itself.
    for (std::size_t i = 0; i < MappedFileCopies::kOpenSources + 50; ++i) sizes.push_back(i % 97);
    std::string expected;
    std::atomic<std::size_t> copiedCount = 0;
    std::atomic<std::size_t> misplaced = 0;
    {
        FileWriter writer(output_, 0);
        MappedFileCopies copies(output_, 3);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string record = "<record " + std::to_string(i) + ">";
            Append(writer, record);
            expected += record;
            const std::string bytes = Pattern(sizes[i], static_cast<int>(i));
            // Taken before SkipAhead moves the writer past the place.
            const std::uint64_t offset = writer.GetOffset();
            writer.SkipAhead(bytes.size());
            expected += bytes;
            copies.Copy(
                Source("source" + std::to_string(i), bytes), bytes.size(), offset,
                [&, bytes, offset] {
                    std::string placed(bytes.size(), '\0');
                    if (pread(output_.GetDescriptor(), placed.data(), placed.size(),
                              static_cast<off_t>(offset)) != static_cast<ssize_t>(placed.size()) ||
                        placed != bytes) {
                        ++misplaced;
                    }
                    ++copiedCount;
                });
        }
        Append(writer, "<end>");
        expected += "<end>";
        copies.Wait();
        // Wait returns only after the helpers' actions have run, so both counts are final.
        EXPECT_EQ(copiedCount, sizes.size());
        EXPECT_EQ(misplaced, 0u);
    }
    EXPECT_TRUE(Output() == expected);
}

TEST_F(MappedFileCopiesTest, AFailureIsRaisedByWaitAndByTheNextCopy) {
    const std::string bytes = Pattern(100'000, 1);
    struct Case {
        const char* name;
        int readError;       // 0: no read fails
        std::uint64_t size;  // beyond the source's bytes: it ends early
        bool actionThrows;
    };
    const std::string sourcePath = scratch_.Join("source");
    const std::string outputPath = scratch_.Join("output");
    const Case cases[] = {
        {"a source that ends early", 0, bytes.size() + 1, false},
        {"a read error", EIO, bytes.size(), false},
        {"a page the RAM disk cannot give", EFAULT, bytes.size(), false},
        {"an action that throws", 0, bytes.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FileCallFaults calls;
        // One failing read is enough: the 100,000 bytes lie in one window, and a failed segment is
        // not tried again.
        if (c.readError != 0)
            calls.Fail("PRead", {.error = c.readError, .times = 1, .pathPart = "", .after = 0});
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        FileWriter writer(output_, 0);
        // The output covers c.size, so a source that is one byte short fails by its own end, not
        // by the mapping.
        writer.SkipAhead(c.size);
        MappedFileCopies copies(output_, 2);
        copies.Copy(Source("source", bytes), c.size, 0, [&c] {
            if (c.actionThrows) throw std::runtime_error("action");
        });
        // Each handler checks that its case is the one running, so an exception of the wrong type
        // fails the test. DiskFullError stands before the broader FileIOError, which would
        // otherwise catch it.
        try {
            copies.Wait();
            ADD_FAILURE() << "Wait raised nothing";
        } catch (const NoMoreData&) {
            EXPECT_EQ(c.size, bytes.size() + 1);
        } catch (const DiskFullError& error) {
            EXPECT_EQ(c.readError, EFAULT);
            EXPECT_EQ(error.GetFirstPath(), outputPath);
        } catch (const FileIOError& error) {
            EXPECT_EQ(c.readError, EIO);
            EXPECT_EQ(error.GetFirstPath(), sourcePath);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.actionThrows);
        }
        bool laterCopied = false;
        // Copy raises the kept failure before it takes the source in, so the action cannot run.
        EXPECT_ANY_THROW(
            copies.Copy(Source("later", "x"), 1, 0, [&laterCopied] { laterCopied = true; }));
        EXPECT_FALSE(laterCopied);
    }
}

// Copies still waiting when the copies go are dropped, and the destructor waits for the
// window being copied: nothing hangs, and the sanitizers see no helper outlive it.
TEST_F(MappedFileCopiesTest, DestroyingDropsTheWaitingCopies) {
    const std::string bytes = Pattern(MappedFileCopies::kWindowSize * 8, 3);
    std::atomic<int> copied = 0;
    std::vector<std::unique_ptr<FileReadingPath>> sources;
    // Opened beforehand, so the loop below only queues: 8 sources of 8 windows give the one helper
    // 64 windows.
    for (int i = 0; i < 8; ++i) sources.push_back(Source("source" + std::to_string(i), bytes));
    {
        FileWriter writer(output_, 0);
        writer.SkipAhead(bytes.size() * sources.size());
        MappedFileCopies copies(output_, 1);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            copies.Copy(std::move(sources[i]), bytes.size(), i * bytes.size(),
                        [&copied] { ++copied; });
        }
    }
    EXPECT_LT(copied, 8);
}

}  // namespace
