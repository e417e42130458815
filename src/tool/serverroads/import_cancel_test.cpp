// A cancel of the import, run in this process and asked for at an event inside it: the
// import stops soon, also inside a large member, and says what it left, which the next
// import completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/platform/file_call_faults.h"
#include "testing/generated_bytes.h"
#include "testing/in_process_import.h"
#include "tool/serverroads/import_response.h"

namespace {

using testing_support::FolderContents;
using Contents = std::vector<std::pair<std::string, std::string>>;

// Asks the import to stop once its writes passed a byte count, or once a number of
// archives were moved into the inbox: events inside the import, not moments.
class StopAtEvent : public testing_support::FileCallFaults, public Interruptor {
public:
    StopAtEvent(std::uint64_t bytes, int moves, std::string inbox)
        : stopAfterBytes_(bytes), stopAfterMoves_(moves), inbox_(std::move(inbox)) {}

    ssize_t PWrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        const ssize_t result = FileCallFaults::PWrite(fd, buffer, count, offset);
        if (result > 0) written += static_cast<std::uint64_t>(result);
        return result;
    }
    int RenameNoReplace(const char* from, const char* to) override {
        const int result = FileCallFaults::RenameNoReplace(from, to);
        if (result == 0 && std::string_view(to).starts_with(inbox_)) ++moves;
        return result;
    }
    void CheckInterrupt() override {
        if (written >= stopAfterBytes_ || moves >= stopAfterMoves_) throw StopRequest();
    }

    std::atomic<std::uint64_t> written = 0;
    std::atomic<int> moves = 0;

private:
    std::uint64_t stopAfterBytes_;
    int stopAfterMoves_;
    std::string inbox_;
};

class ImportCancelTest : public testing_support::InProcessImportTest {};

TEST_F(ImportCancelTest, ACancelStopsSoonAndSaysWhatItLeft) {
    const std::string large = testing_support::GeneratedBytes(0, 16u << 20);
    const std::string cancelled =
        "The import of the response file " + Response().string() + " was cancelled";
    struct Case {
        const char* name;
        Contents members;
        std::uint64_t stopAfterBytes;
        int stopAfterMoves;
        std::string message;
        Contents inboxAfter;
    };
    const Case cases[] = {
        {"inside a large member",
         {{"archive_1", large}},
         1u << 20,
         INT_MAX,
         cancelled + ": the response file is kept, and the server's inbox " + Inbox().string() +
             " is as it was.",
         {}},
        {"between two archives",
         {{"archive_1", "first site"}, {"archive_2", "second site"}},
         UINT64_MAX,
         1,
         cancelled + " after 1 of its 2 site archives reached the server's inbox " +
             Inbox().string() +
             ": the response file is kept, and the next import delivers the "
             "others.",
         {{"archive_1", "first site"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResponseArchive(Response(), c.members);
        const std::string response = testing_support::ReadBytes(Response().string());
        StopAtEvent stop(c.stopAfterBytes, c.stopAfterMoves, Inbox().string());
        std::string message;
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(stop);
            try {
                Import(stop);
            } catch (const ImportCancelled& cancel) {
                message = cancel.GetMessageText();
            }
        }

        EXPECT_EQ(message, c.message);
        // Stopped within a few blocks of the event, not at the end of the member.
        EXPECT_LT(stop.written, c.stopAfterBytes == UINT64_MAX ? UINT64_MAX : 4u << 20);
        EXPECT_EQ(FolderContents(Inbox()), c.inboxAfter);
        EXPECT_EQ(testing_support::ReadBytes(Response().string()), response);
        EXPECT_TRUE(std::filesystem::is_empty(temporary_.Path()));

        // The next import delivers the rest.
        Import();
        Contents delivered = c.members;
        std::sort(delivered.begin(), delivered.end());
        EXPECT_EQ(FolderContents(Inbox()), delivered);
        EXPECT_FALSE(std::filesystem::exists(Response()));
        for (const auto& entry : std::filesystem::directory_iterator(Inbox()))
            std::filesystem::remove(entry.path());
    }
}

}  // namespace
