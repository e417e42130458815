// The import's limit on what the response may unpack, run in this process so that the
// volume of its temporary folder can be shown nearly full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/archive/archive_byte_limits.h"
#include "data/archive/compressed_file_format.h"
#include "foundation/platform/file_call_faults.h"
#include "foundation/platform/file_system_calls.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/in_process_import.h"
#include "testing/member_archive_bytes.h"
#include "testing/volume_with_free_bytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FolderContents;
using testing_support::VolumeWithFreeBytes;
using Contents = std::vector<std::pair<std::string, std::string>>;

class ImportByteLimitTest : public testing_support::InProcessImportTest {};

TEST_F(ImportByteLimitTest, AResponseLargerThanTheFreeSpaceLeavesTheInboxAndTheResponse) {
    // 8 MiB of one byte packs into a few kilobytes; 1 MiB is free beyond the reserve.
    WriteResponseArchive(Response(),
                         {{"archive_1", "first site"}, {"archive_2", std::string(8u << 20, 'z')}});
    const std::string response = testing_support::ReadBytes(Response().string());
    ASSERT_LT(response.size(), 100'000u);
    VolumeWithFreeBytes volume(kUnpackReserveBytes + (1u << 20));
    const WindowsPlatform::ScopedFileSystemCalls installed(volume);

    EXPECT_THROW(Import(), UntrustedByteLimitExceeded);

    EXPECT_TRUE(FolderContents(Inbox()).empty());
    EXPECT_EQ(testing_support::ReadBytes(Response().string()), response);
    EXPECT_TRUE(fs::is_empty(temporary_.Path()));

    // With room for it, the same response is imported.
    VolumeWithFreeBytes roomier(kUnpackReserveBytes + (16u << 20));
    const WindowsPlatform::ScopedFileSystemCalls enough(roomier);
    Import();
    EXPECT_EQ(FolderContents(Inbox()).size(), 2u);
    EXPECT_FALSE(fs::exists(Response()));
}

// A plain record of a file member with a 64-bit size field that declares `declared` bytes,
// and `content`, which may be fewer.
std::string Record64(const std::string& name, std::uint64_t declared, const std::string& content) {
    std::string record = "1";
    record.push_back(static_cast<char>(name.size() + 1));
    record += name;
    record.push_back('\0');
    record.push_back(static_cast<char>(testing_support::kArchiveRecordTimeText.size()));
    record += testing_support::kArchiveRecordTimeText;
    for (int i = 0; i < 8; ++i) record.push_back(static_cast<char>(declared >> (8 * i)));
    return record + content;
}

// A volume with the given free bytes whose writes are counted.
class NearlyFullVolume : public testing_support::FileCallFaults {
public:
    explicit NearlyFullVolume(std::uint64_t free) : free_(free) {}
    int StatVfs(const char* path, struct statvfs* status) override {
        const int result = FileCallFaults::StatVfs(path, status);
        status->f_frsize = 1;
        status->f_bavail = free_;
        return result;
    }

private:
    std::uint64_t free_;
};

// The refusal names the temporary folder and says how much free space the response needs:
// more than its members declared up to the first that does not fit (records and the
// compressed file's header included) and the reserve, a figure that the free space never
// covers. That member is refused from its record: nothing of it is written, and a member
// too large to read through is refused at once.
TEST_F(ImportByteLimitTest, AMemberThatCannotFitIsRefusedFromItsRecordSayingWhatItNeeds) {
    const std::uint64_t hugeMember = 40ull << 30;
    struct Case {
        const char* name;
        std::uint64_t free;
        // Plain member records; the response is their compressed form with the end record.
        std::string records;
        // The decompressed bytes up to the end of the member that does not fit.
        std::uint64_t declared;
    };
    const std::string generated =
        testing_support::ArchiveRecord("archive_1", testing_support::GeneratedBytes(0, 3u << 20));
    const std::string packed =
        testing_support::ArchiveRecord("archive_1", std::string(8u << 20, 'z'));
    const std::string small = testing_support::ArchiveRecord("archive_0", "first site");
    const std::string hugeRecord = Record64("archive_2", hugeMember, "");
    const std::string huge = hugeRecord + "the rest is cut off";
    const Case cases[] = {
        {"little free beyond the reserve", kUnpackReserveBytes + (1u << 20), generated,
         kCompressedFileHeaderSize + generated.size()},
        // Not even the first record may be read: the response needs more than a byte.
        {"less free than the reserve, as on a small RAM disk", 1u << 20, generated, 1},
        {"unpacking to far more than its own size", kUnpackReserveBytes + (1u << 20), packed,
         kCompressedFileHeaderSize + packed.size()},
        {"unpacking to far more than its own size, with more free than that",
         kUnpackReserveBytes + (4u << 20), packed, kCompressedFileHeaderSize + packed.size()},
        {"the second member does not fit", kUnpackReserveBytes + (1u << 20), small + packed,
         kCompressedFileHeaderSize + small.size() + packed.size()},
        {"one member of 40 GiB, its bytes cut short", kUnpackReserveBytes + (1u << 20),
         small + huge, kCompressedFileHeaderSize + small.size() + hugeRecord.size() + hugeMember},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string response =
            testing_support::CompressedArchiveBytes(c.records + testing_support::kArchiveEnd);
        testing_support::WriteBytes(Response().string(), response);
        NearlyFullVolume volume(c.free);
        std::string message;
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(volume);
            try {
                Import();
            } catch (const UntrustedByteLimitExceeded& refusal) {
                message = refusal.GetMessageText();
            }
        }

        EXPECT_EQ(message, "There is not enough space in the temporary folder " +
                               temporary_.Path().string() + " to unpack the response file " +
                               Response().string() + ": it needs more than " +
                               std::to_string(c.declared + kUnpackReserveBytes) + " bytes free (" +
                               std::to_string(kUnpackReserveBytes) +
                               " of them kept free for the rest of the machine), and " +
                               std::to_string(c.free) + " are free");
        EXPECT_GE(c.declared + kUnpackReserveBytes, c.free);
        // Only a member that fits is written.
        const bool firstFits = c.records.starts_with(small);
        EXPECT_EQ(volume.calls["PWrite"] > 0, firstFits);
        EXPECT_TRUE(FolderContents(Inbox()).empty());
        EXPECT_TRUE(fs::is_empty(temporary_.Path()));
        EXPECT_EQ(testing_support::ReadBytes(Response().string()), response);
    }
}

}  // namespace
