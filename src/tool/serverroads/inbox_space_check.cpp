/*
 * Refuses an import whose archives would have to be copied into an inbox without room for all of
 * them, by comparing the sum of their sizes with the free space before anything is moved.
 */
#include "tool/serverroads/inbox_space_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <string>

#include "data/files/file_attributes.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/templates/message_template.h"

namespace {

dev_t DeviceOf(const FileLocation& folder) {
    struct stat status {};
    const std::string path = folder.ToLongPathForm();
    if (WindowsPlatform::FileCalls().Stat(path.c_str(), &status) != 0) {
        ThrowFileIOError(folder, WindowsErrorFromErrno(errno, FileOperation::Other, path));
    }
    return status.st_dev;
}

}  // namespace

void RefuseArchivesTheInboxCannotHold(const FileLocation& unpackedFolder,
                                      const std::vector<std::uint64_t>& archiveBytes,
                                      const FileLocation& inbox) {
    // Within one file system a move is a rename and needs no room. An empty list returns before
    // either folder is looked up.
    if (archiveBytes.empty() || DeviceOf(unpackedFolder) == DeviceOf(inbox)) return;
    std::uint64_t needed = 0;
    for (const std::uint64_t bytes : archiveBytes) {
        // The sum stops at the largest value instead of wrapping round to a small one that would
        // seem to fit.
        needed = bytes > std::numeric_limits<std::uint64_t>::max() - needed
                     ? std::numeric_limits<std::uint64_t>::max()
                     : needed + bytes;
    }
    const std::uint64_t free = GetFreeDiskSpace(inbox);
    // An exact fit is accepted: 200000 needed with 200000 free passes.
    if (needed <= free) return;
    throw InboxLacksSpace(UTF8Message{
        FormatText(LiteralFormatText("There is not enough space in the server's inbox {inbox} "
                                     "for the site archives of the response: they need {needed} "
                                     "bytes free, and {free} are free")
                       .Append(inbox.GetText())
                       .Append(std::to_string(needed))
                       .Append(std::to_string(free)))
            .view()});
}
