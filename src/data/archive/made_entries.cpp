/*
 * Notes what an extraction creates so that it can be undone.
 */
#include "data/archive/made_entries.h"

#include <optional>

#include "data/directories/directory_operations.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"

void MadeEntries::AddMissingFolders(const FileLocation& folder) {
    std::optional<FileLocation> outermost;
    // Climbs until a folder exists: if only a exists, a/b/c/d ends with a/b noted, whose removal
    // takes the rest along.
    for (FileLocation step = folder; GetFileAttributesOf(step) == kInvalidFileAttributes;
         step = step.GetParent()) {
        outermost = step;
    }
    if (outermost) made_.push_back({*outermost, Kind::FolderTree});
}

void MadeEntries::RemoveAll() noexcept {
    for (auto entry = made_.rbegin(); entry != made_.rend(); ++entry) {
        if (entry->kind == Kind::File) {
            DeleteQuietly(entry->location);
            continue;
        }
        // Caught per entry, so one failure does not keep the remaining entries from being removed.
        try {
            DeleteTreeIfExists(entry->location);
        } catch (...) {
        }
    }
    made_.clear();
}
