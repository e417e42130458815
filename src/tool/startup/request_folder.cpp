/*
 * Makes the request folder and records which folders that added, so that a failed run can take
 * back those and no others. The record has to be made before the tree is created, since afterwards
 * new folders look like old ones.
 */
#include "tool/startup/request_folder.h"

#include <filesystem>
#include <system_error>

#include "data/directories/directory_operations.h"
#include "foundation/files/file_io_error.h"
#include "foundation/templates/message_template.h"
#include "tool/startup/tool_run.h"

RequestFolderBlockedByFile::RequestFolderBlockedByFile(std::string_view file)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("A file stands where the request folder goes: {file}. "
                                       "Choose another folder for -remotedir, or move the "
                                       "file away.")
                         .Append(file))
              .view()}) {}

namespace {

// The folder and those of its ancestors that are not there yet, the deepest first.
std::vector<FileLocation> MissingFolders(const FileLocation& folder) {
    // With only /srv there, /srv/a/ferrio gives /srv/a/ferrio, then /srv/a.
    std::vector<FileLocation> missing;
    for (FileLocation at = folder;;) {
        std::error_code unknown;
        // An error counts like an existing folder: what cannot be examined is not listed for
        // removal.
        if (std::filesystem::exists(at.GetText(), unknown) || unknown) return missing;
        missing.push_back(at);
        try {
            at = at.GetParent();
        } catch (const FileIOError&) {
            return missing;
        }
    }
}

}  // namespace

MadeRequestFolder MakeRequestFolder(const FileLocation& remote) {
    MadeRequestFolder request{FileLocation(remote, kRequestFolderName), {}};
    request.made = MissingFolders(request.folder);
    try {
        CreateDirectoryTree(request.folder);
    } catch (const FileFoundError& blocking) {
        // The caught error's first path becomes the {file} of the message.
        throw RequestFolderBlockedByFile(blocking.GetFirstPath());
    }
    return request;
}

void RemoveEmptyMadeFolders(const MadeRequestFolder& request) noexcept {
    // Deepest first, because a parent can be empty only once its child is gone.
    for (const FileLocation& folder : request.made) {
        try {
            RemoveEmptyDirectory(folder);
        } catch (...) {
            // Not empty, or not this run's to remove any more: it and those above stay.
            return;
        }
    }
}
