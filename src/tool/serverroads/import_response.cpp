#include "tool/serverroads/import_response.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/directories/leftover_removal.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_names.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/tool_logger.h"
#include "serverdb/checks/server_database_connect.h"
#include "tool/serverroads/no_replace_move.h"
#include "tool/serverroads/response_unpacking.h"
#include "tool/settings/server_folders.h"

namespace {

void LogDebug(std::string_view text) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << text;
}

// The free bytes of the folder's volume, for the debug log only; 0 when unknown.
unsigned long long FreeBytes(const FileLocation& folder) {
    struct statvfs status {};
    const std::string path = folder.ToLongPathForm();
    if (WindowsPlatform::FileCalls().StatVfs(path.c_str(), &status) != 0) return 0;
    return static_cast<unsigned long long>(status.f_bavail) * status.f_frsize;
}

// Compared in blocks, since site archives can be large; unreadable files differ.
[[nodiscard]] bool HoldSameBytes(const FileLocation& first, const FileLocation& second) {
    std::ifstream a(first.ToLongPathForm(), std::ios::binary);
    std::ifstream b(second.ToLongPathForm(), std::ios::binary);
    if (!a || !b) return false;
    std::vector<char> blockA(1 << 16);
    std::vector<char> blockB(blockA.size());
    while (true) {
        a.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
        b.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
        if (a.gcount() != b.gcount() || a.bad() || b.bad()) return false;
        const auto count = static_cast<std::size_t>(a.gcount());
        if (!std::equal(blockA.begin(), blockA.begin() + static_cast<std::ptrdiff_t>(count),
                        blockB.begin()))
            return false;
        if (count < blockA.size()) return true;
    }
}

void MoveArchiveIntoInbox(const FileLocation& archive, const FileLocation& target) {
    try {
        MoveFileWithoutReplacing(archive, target, WriteDurability::SurvivesCrash);
    } catch (const FileFoundError&) {
        if (!HoldSameBytes(archive, target)) throw;
        LogDebug("The same archive is already in Inbox.");
    }
}

}  // namespace

FileLocation GetServerInboxFolder() {
    return FileLocation(FileLocation(GetServerStoragePath(), "Mirror Server"), "inbox");
}

void ImportResponse(const FileLocation& response, const std::optional<FileLocation>& temporaryRoot,
                    ProgressReceiver& progress, Interruptor& interruptor) {
    ProgressCompletionGuard completion(progress);
    const std::unique_ptr<ServerDatabase> database =
        ConnectToServerDatabase(ReadServerDatabaseSettings());
    interruptor.CheckInterrupt();

    const FileLocation root = TemporaryRootOrDefault(temporaryRoot);
    const TemporaryDirectoryLocation unpacked(root);
    LogDebug("Available space to extract Response=" +
             std::to_string(FreeBytes(unpacked.GetLocation())));
    UnpackResponse(response, root, unpacked.GetLocation(), interruptor);

    LogDebug("Moving site archives to Inbox");
    const FileLocation inbox = GetServerInboxFolder();
    RemoveLeftoversOfEarlierRuns(inbox);
    LogDebug("Available space for InBox=" + std::to_string(FreeBytes(inbox)));
    for (FileLoop loop(unpacked.GetLocation()); loop.More(); loop.Next()) {
        interruptor.CheckInterrupt();
        const FileItem& archive = loop.GetItem();
        const std::string name = archive.GetName().GetText();
        const std::string_view stem = RemoveExtension(name);
        LogDebug("Moving archive " + std::string(stem) + " to Inbox.");
        try {
            MoveArchiveIntoInbox(archive.GetLocation(), FileLocation(inbox, name));
        } catch (const FileIOError&) {
            LogError(FormatText(LiteralFormatText("Failed to move archive {name} to Inbox of the "
                                                  "server.")
                                    .Append(stem))
                         .view());
            throw;
        }
    }
    LogDebug("Site archives moved.");
    DeleteIfExists(response);
    completion.Complete();
}
