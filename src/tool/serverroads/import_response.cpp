#include "tool/serverroads/import_response.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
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
#include "foundation/log/display_escapes.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/tool_logger.h"
#include "serverdb/checks/server_database_connect.h"
#include "tool/serverroads/delivered_archive.h"
#include "tool/serverroads/inbox_space_check.h"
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

void MoveArchiveIntoInbox(const FileLocation& archive, const FileLocation& target) {
    try {
        MoveFileWithoutReplacing(archive, target, WriteDurability::SurvivesCrash);
    } catch (const FileFoundError&) {
        if (!IsDeliveredArchive(archive, target)) throw;
        LogDebug("The same archive is already in Inbox.");
    }
}

// Whether an earlier import delivered the archive already. An entry of its name that is no
// delivered copy of it (a symbolic link never is) raises the refusal that the move would
// meet, before any archive moves.
[[nodiscard]] bool IsAlreadyDelivered(const FileLocation& archive, const FileLocation& target) {
    if (GetFileAttributesOf(target) == kInvalidFileAttributes) return false;
    if (!IsDeliveredArchive(archive, target))
        throw FileFoundError(target, WindowsErrorFromErrno(EEXIST));
    return true;
}

// Runs the step for one archive; a file error that ends it is written to the tool log with
// the archive's name.
template <typename Step>
decltype(auto) ForArchive(const FileItem& archive, const FileLocation& inbox, Step step) {
    const std::string name = archive.GetName().GetText();
    const FileStep doing("move the archive " + std::string(RemoveExtension(name)) +
                         " into the inbox " + inbox.GetText());
    try {
        return step(archive.GetLocation(), FileLocation(inbox, name));
    } catch (const FileIOError&) {
        LogError(FormatText(LiteralFormatText("Failed to move archive {name} to Inbox of the "
                                              "server.")
                                .Append(EscapeNameForDisplay(RemoveExtension(name))))
                     .view());
        throw;
    }
}

[[nodiscard]] std::vector<FileItem> ListArchives(const FileLocation& folder) {
    std::vector<FileItem> archives;
    for (FileLoop loop(folder); loop.More(); loop.Next()) archives.push_back(loop.GetItem());
    return archives;
}

// What a cancel left, in the user's words: the response stays until every archive
// arrived, so a later import delivers what this one did not.
[[noreturn]] void ThrowImportCancelled(const FileLocation& response, const FileLocation& inbox,
                                       std::size_t moved, std::size_t archives) {
    if (moved == 0) {
        throw ImportCancelled(std::string(
            FormatText(LiteralFormatText("The import of the response file {response} was "
                                         "cancelled: the response file is kept, and the server's "
                                         "inbox {inbox} is as it was.")
                           .Append(response.GetText())
                           .Append(inbox.GetText()))
                .view()));
    }
    throw ImportCancelled(std::string(
        FormatText(LiteralFormatText("The import of the response file {response} was cancelled "
                                     "after {moved} of its {count} site archives reached the "
                                     "server's inbox {inbox}: the response file is kept, and the "
                                     "next import delivers the others.")
                       .Append(response.GetText())
                       .Append(std::to_string(moved))
                       .Append(std::to_string(archives))
                       .Append(inbox.GetText()))
            .view()));
}

// Unpacks the response and moves its archives into the inbox; `moved` counts the archives
// that arrived.
void UnpackAndDeliver(const FileLocation& response,
                      const std::optional<FileLocation>& temporaryRoot, const FileLocation& inbox,
                      Interruptor& interruptor, std::size_t& moved, std::size_t& count) {
    const FileLocation root = TemporaryRootOrDefault(temporaryRoot);
    std::optional<FileStep> doing(std::in_place, "unpack the response " + response.GetText() +
                                                     " in the temporary folder " + root.GetText());
    const TemporaryDirectoryLocation unpacked(root);
    LogDebug("Available space to extract Response=" +
             std::to_string(FreeBytes(unpacked.GetLocation())));
    UnpackResponse(response, root, unpacked.GetLocation(), interruptor);

    LogDebug("Moving site archives to Inbox");
    doing.emplace("move the archives into the inbox " + inbox.GetText());
    RemoveLeftoversOfEarlierRuns(inbox);
    LogDebug("Available space for InBox=" + std::to_string(FreeBytes(inbox)));
    const std::vector<FileItem> archives = ListArchives(unpacked.GetLocation());
    count = archives.size();
    // Every name is looked up, and the room that copies need, before the first move, so
    // that a file of the server's in the way or a full inbox stops the import with the
    // inbox as it was.
    std::vector<std::uint64_t> bytesToMove;
    for (const FileItem& archive : archives) {
        interruptor.CheckInterrupt();
        if (!ForArchive(archive, inbox, IsAlreadyDelivered))
            bytesToMove.push_back(archive.GetSize());
    }
    RefuseArchivesTheInboxCannotHold(unpacked.GetLocation(), bytesToMove, inbox);
    for (const FileItem& archive : archives) {
        interruptor.CheckInterrupt();
        LogDebug("Moving archive " + std::string(RemoveExtension(archive.GetName().GetText())) +
                 " to Inbox.");
        ForArchive(archive, inbox, MoveArchiveIntoInbox);
        ++moved;
    }
    LogDebug("Site archives moved.");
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
    const FileLocation inbox = GetServerInboxFolder();
    std::size_t moved = 0;
    std::size_t count = 0;
    try {
        interruptor.CheckInterrupt();
        UnpackAndDeliver(response, temporaryRoot, inbox, interruptor, moved, count);
    } catch (const StopRequest&) {
        ThrowImportCancelled(response, inbox, moved, count);
    }
    DeleteIfExists(response);
    completion.Complete();
}
