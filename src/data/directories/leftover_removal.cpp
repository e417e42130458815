#include "data/directories/leftover_removal.h"

#include <sys/file.h>

#include <string>

#include "data/directories/directory_operations.h"
#include "data/directories/file_loop.h"
#include "data/files/held_entries.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/unique_descriptor.h"

namespace {

using file_support::HeldEntryKind;

// The kind of entry that the name stands for, when the entry is of that kind.
HeldEntryKind LeftoverKind(const FileItem& item) {
    if (item.IsLink()) return HeldEntryKind::None;
    const HeldEntryKind kind = file_support::HeldEntryKindOfName(item.GetName().GetText());
    const HeldEntryKind found =
        item.IsFolder() ? HeldEntryKind::WorkFolder : HeldEntryKind::PartialCopy;
    return kind == found ? kind : HeldEntryKind::None;
}

// Removes the entry when no process holds it; it is held here while it goes, so that
// no other run's cleanup works on it at the same time.
void RemoveUnheld(const FileLocation& location, HeldEntryKind kind) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string path = location.ToLongPathForm();
    const int flags = kind == HeldEntryKind::WorkFolder ? O_RDONLY | O_DIRECTORY
                                                        : O_RDONLY | O_NONBLOCK | O_NOCTTY;
    const WindowsPlatform::UniqueDescriptor entry(calls.Open(path.c_str(), flags | O_NOFOLLOW, 0));
    if (!entry.IsOpen() || calls.Flock(entry.Get(), LOCK_EX | LOCK_NB) != 0) return;
    if (!file_support::IsEntryAt(entry.Get(), location)) return;
    if (kind == HeldEntryKind::WorkFolder) {
        DeleteTree(location);
        return;
    }
    // Unlinked as it is: a copy killed just after it got its final name shares its file
    // with that name, whose permission bits must stay as they are.
    if (calls.Unlink(path.c_str()) != 0)
        ThrowFileIOError(location, file_errors::LastCode(FileOperation::Other, path));
}

}  // namespace

void RemoveLeftoversOfEarlierRuns(const FileLocation& folder) noexcept {
    try {
        for (FileLoop loop(folder, file_support::kHeldEntryNamePattern); loop.More(); loop.Next()) {
            const FileItem& item = loop.GetItem();
            const HeldEntryKind kind = LeftoverKind(item);
            if (kind == HeldEntryKind::None) continue;
            try {
                RemoveUnheld(item.GetLocation(), kind);
            } catch (const std::exception& error) {
                if (IsLogChannelEnabled("debug"))
                    LogLine("debug") << "Unable to remove the leftover "
                                     << item.GetLocation().GetText() << ": " << error.what();
            }
        }
    } catch (...) {
        // A folder that cannot be listed holds nothing this run can remove.
    }
}
