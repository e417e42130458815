#include "tool/serverroads/import_response.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/directories/leftover_removal.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_names.h"
#include "data/files/file_attributes.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_step.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/errno_mapping.h"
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

// The refusal that the move would meet, raised before any archive moves: an entry of the
// archive's name that holds other bytes (a symbolic link is not followed to find one).
void RefuseOtherEntryOfTheName(const FileLocation& archive, const FileLocation& target) {
    if (GetFileAttributesOf(target) != kInvalidFileAttributes && !HoldSameBytes(archive, target))
        throw FileFoundError(target, WindowsErrorFromErrno(EEXIST));
}

// Runs the step for one archive; a file error that ends it is written to the tool log with
// the archive's name.
template <typename Step>
void ForArchive(const FileItem& archive, const FileLocation& inbox, Step step) {
    const std::string name = archive.GetName().GetText();
    const FileStep doing("move the archive " + std::string(RemoveExtension(name)) +
                         " into the inbox " + inbox.GetText());
    try {
        step(archive.GetLocation(), FileLocation(inbox, name));
    } catch (const FileIOError&) {
        LogError(FormatText(LiteralFormatText("Failed to move archive {name} to Inbox of the "
                                              "server.")
                                .Append(RemoveExtension(name)))
                     .view());
        throw;
    }
}

[[nodiscard]] std::vector<FileItem> ListArchives(const FileLocation& folder) {
    std::vector<FileItem> archives;
    for (FileLoop loop(folder); loop.More(); loop.Next()) archives.push_back(loop.GetItem());
    return archives;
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
    std::optional<FileStep> doing(std::in_place, "unpack the response " + response.GetText() +
                                                     " in the temporary folder " + root.GetText());
    const TemporaryDirectoryLocation unpacked(root);
    LogDebug("Available space to extract Response=" +
             std::to_string(FreeBytes(unpacked.GetLocation())));
    UnpackResponse(response, root, unpacked.GetLocation(), interruptor);

    LogDebug("Moving site archives to Inbox");
    const FileLocation inbox = GetServerInboxFolder();
    doing.emplace("move the archives into the inbox " + inbox.GetText());
    RemoveLeftoversOfEarlierRuns(inbox);
    LogDebug("Available space for InBox=" + std::to_string(FreeBytes(inbox)));
    const std::vector<FileItem> archives = ListArchives(unpacked.GetLocation());
    // Every name is looked up before the first move, so that a file of the server's in the
    // way stops the import with the inbox as it was.
    for (const FileItem& archive : archives) {
        interruptor.CheckInterrupt();
        ForArchive(archive, inbox, RefuseOtherEntryOfTheName);
    }
    for (const FileItem& archive : archives) {
        interruptor.CheckInterrupt();
        LogDebug("Moving archive " + std::string(RemoveExtension(archive.GetName().GetText())) +
                 " to Inbox.");
        ForArchive(archive, inbox, MoveArchiveIntoInbox);
    }
    LogDebug("Site archives moved.");
    DeleteIfExists(response);
    completion.Complete();
}
