// The import's limit on what the response may unpack, run in this process so that the
// volume of its temporary folder can be shown nearly full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/archive/archive_byte_limits.h"
#include "data/archive/compressed_file_format.h"
#include "foundation/platform/file_system_calls.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"
#include "testing/volume_with_free_bytes.h"
#include "testing/zlib_inflate.h"
#include "tool/serverroads/import_response.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FolderContents;
using testing_support::VolumeWithFreeBytes;
using Contents = std::vector<std::pair<std::string, std::string>>;

class ImportByteLimitTest : public testing_support::ServerMachineTest {
protected:
    void Import() {
        const testing_support::ScopedEnvironment registry("FERRIO_REGISTRY_DIR",
                                                          tool_.Join("registry").string().c_str());
        IgnoreProgressReceiver progress;
        Interruptor interruptor;
        ImportResponse(FileLocation(Response().string()), FileLocation(temporary_.Path().string()),
                       progress, interruptor);
    }
    testing_support::ScratchDirectory temporary_;
};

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

// The refusal names the temporary folder and says how much free space the response needs:
// what it unpacks to and the reserve, or, for one that unpacks to far more than its own
// size, a lower bound that is still more than is free.
TEST_F(ImportByteLimitTest, ARefusedResponseSaysHowMuchSpaceItNeedsWhere) {
    struct Case {
        const char* name;
        std::string content;
        std::uint64_t free;
        bool exact;
    };
    const Case cases[] = {
        {"little free beyond the reserve", testing_support::GeneratedBytes(0, 3u << 20),
         kUnpackReserveBytes + (1u << 20), true},
        {"less free than the reserve, as on a small RAM disk",
         testing_support::GeneratedBytes(0, 3u << 20), 1u << 20, true},
        {"unpacking to far more than its own size", std::string(8u << 20, 'z'),
         kUnpackReserveBytes + (1u << 20), false},
        {"unpacking to far more than its own size, with more free than that",
         std::string(8u << 20, 'z'), kUnpackReserveBytes + (4u << 20), false},
        {"unpacking to far more than its own size, with less free than the reserve",
         std::string(8u << 20, 'z'), 1u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResponseArchive(Response(), {{"archive_1", c.content}});
        const std::string response = testing_support::ReadBytes(Response().string());
        const std::string needed = std::to_string(
            testing_support::ZlibInflate(response.substr(kCompressedFileHeaderSize)).size() +
            kCompressedFileHeaderSize + kUnpackReserveBytes);
        VolumeWithFreeBytes volume(c.free);
        const WindowsPlatform::ScopedFileSystemCalls installed(volume);

        std::string message;
        try {
            Import();
        } catch (const UntrustedByteLimitExceeded& refusal) {
            message = refusal.GetMessageText();
        }

        const std::string start = "There is not enough space in the temporary folder " +
                                  temporary_.Path().string() + " to unpack the response file " +
                                  Response().string() + ": it needs ";
        const std::string end = " bytes free (" + std::to_string(kUnpackReserveBytes) +
                                " of them kept free for the rest of the machine), and " +
                                std::to_string(c.free) + " are free";
        if (c.exact) {
            EXPECT_EQ(message, start + needed + end);
        } else {
            ASSERT_TRUE(message.starts_with(start + "more than ")) << message;
            EXPECT_TRUE(message.ends_with(end)) << message;
            // A response that needs more than some figure needs at least that much: the
            // figure may not be one that the free space would cover.
            const std::string figure = message.substr((start + "more than ").size());
            EXPECT_GE(std::stoull(figure), c.free) << message;
        }
        EXPECT_TRUE(FolderContents(Inbox()).empty());
        EXPECT_TRUE(fs::is_empty(temporary_.Path()));
    }
}

}  // namespace
