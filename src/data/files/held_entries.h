#pragma once
// The temporary entries that a run makes where a killed run would leave them behind: a
// copy on its way to its final name ("ferrio-copy-", 8 hexadecimal digits, ".tmp", in the
// folder of that name) and a working folder ("ferrio-work-" and 8 hexadecimal digits).
// Their maker holds an exclusive flock on the entry for as long as it works with it, so
// an entry of such a name that no process holds was left by a run that ended early
// (RemoveLeftoversOfEarlierRuns, data/directories/leftover_removal.h, removes it).
// Where the file system has no flock the entry is made unheld, and nobody can then take
// it for a leftover either. All calls go through the FileSystemCalls seam; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/platform/unique_descriptor.h"

namespace file_support {

enum class HeldEntryKind { None, PartialCopy, WorkFolder };

// The kind that an entry of this name (not a path) is, when it is one of ours.
[[nodiscard]] HeldEntryKind HeldEntryKindOfName(std::string_view name);
// A folder-listing pattern (FileLoop) that every held entry's name matches, so that a
// search for them looks up no other entry.
inline constexpr std::string_view kHeldEntryNamePattern = "ferrio-*";

// One entry made and held by this process. The hold ends with the object or Release;
// the entry itself stays. One thread.
class HeldEntry {
public:
    HeldEntry() = default;
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    const FileLocation& GetLocation() const { return location_; }
    // The descriptor open on the entry; -1 when none.
    int GetDescriptor() const { return descriptor_ ? descriptor_->Get() : -1; }
    void Take(const FileLocation& location, int descriptor) {
        location_ = location;
        descriptor_.emplace(descriptor);
    }
    void Release() { descriptor_.reset(); }

private:
    FileLocation location_;
    std::optional<WindowsPlatform::UniqueDescriptor> descriptor_;
};

// A new empty file of a partial copy's name in the folder, open for reading and writing
// and held. Answers 0, or the Windows code of the failure (nothing is then left).
[[nodiscard]] std::uint32_t CreateHeldCopyFile(const FileLocation& folder, HeldEntry& created);
// A new empty working folder in the folder, held through a descriptor open on it.
// Answers 0, or the Windows code of the failure (nothing is then left).
[[nodiscard]] std::uint32_t CreateHeldWorkFolder(const FileLocation& folder, HeldEntry& created);

// Whether the open descriptor is still the entry at the location (neither renamed away
// nor replaced by another), looked up without following a final symbolic link.
[[nodiscard]] bool IsEntryAt(int descriptor, const FileLocation& location);

}  // namespace file_support
