#include "data/archive/archive_byte_limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "data/archive/archive_extraction.h"
#include "data/archive/compressed_file_format.h"
#include "data/readers/data_readers.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "testing/member_archive_bytes.h"
#include "testing/scratch_directory.h"
#include "testing/volume_with_free_bytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDirectory;
using testing_support::VolumeWithFreeBytes;

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

// A member archive of one file, in the compressed form.
std::string CompressedArchiveOf(const std::string& name, std::size_t size) {
    return testing_support::CompressedArchiveBytes(
        testing_support::ArchiveRecord(name, std::string(size, '\0')) +
        testing_support::kArchiveEnd);
}

TEST(ArchiveByteLimitsTest, AnnouncedSizesGetRoomForRecordsAndAMargin) {
    // The second row is 8 MiB of content, an eighth of that, 10 records of 1 KiB and the fixed 1
    // MiB. The last two would overflow, one in the sum and one in the product, and must stop at
    // the largest value.
    const struct {
        std::uint64_t bytes;
        std::uint64_t members;
        std::uint64_t limit;
    } cases[] = {
        {0, 0, 1u << 20},
        {8u << 20, 10, (8u << 20) + (1u << 20) + 10 * 1024 + (1u << 20)},
        {kMost - 5, 1, kMost},
        {1, kMost / 2, kMost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes in " + std::to_string(c.members));
        EXPECT_EQ(AnnouncedArchiveByteLimit(c.bytes, c.members), c.limit);
    }
}

TEST(ArchiveByteLimitsTest, FreeSpaceLimitKeepsTheReserveAndNeverMeansNone) {
    ScratchDirectory scratch;
    const struct {
        std::uint64_t free;
        std::uint64_t limit;
    } cases[] = {
        {0, 1},
        {kUnpackReserveBytes, 1},
        {kUnpackReserveBytes + 4096, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        // Declared before the installed calls that refer to it, so it is destroyed after them.
        VolumeWithFreeBytes volume(c.free);
        const WindowsPlatform::ScopedFileSystemCalls installed(volume);
        EXPECT_EQ(FreeSpaceByteLimit(FileLocation(scratch.Path().string())), c.limit);
    }
}

TEST(ArchiveByteLimitsTest, AnArchiveThatWouldFillTheVolumeIsRefusedAndLeavesNothing) {
    ScratchDirectory scratch;
    const FileLocation target(scratch.Path().string());
    // Leaves a limit of exactly 64 KiB: enough for the 1000-byte file, far too little for 1 MiB.
    VolumeWithFreeBytes volume(kUnpackReserveBytes + (64u << 10));
    const WindowsPlatform::ScopedFileSystemCalls installed(volume);

    const std::string archive = CompressedArchiveOf("small", 1000);
    ConstDataReader small(archive);
    ExtractArchive(small, target, FreeSpaceByteLimit(target), WriteDurability::WorkingFile);
    EXPECT_EQ(fs::file_size(scratch.Path() / "small"), 1000u);

    // 1 MiB of zeros from a few kilobytes.
    const std::string bomb = CompressedArchiveOf("bomb", 1u << 20);
    // Shows that the archive's own size is well under the limit, so only the decompressed size can
    // cause the refusal.
    ASSERT_LT(bomb.size(), 4096u);
    ConstDataReader hostile(bomb);
    EXPECT_THROW(
        ExtractArchive(hostile, target, FreeSpaceByteLimit(target), WriteDurability::WorkingFile),
        UntrustedByteLimitExceeded);
    EXPECT_FALSE(fs::exists(scratch.Path() / "bomb"));
    // The one entry left is the small file, so the refused extraction left no partial or temporary
    // file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}

}  // namespace
