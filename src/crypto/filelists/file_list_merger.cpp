#include "crypto/filelists/file_list_merger.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/text/ascii_case.h"

namespace {

std::string_view NameOf(const FileListEntry& entry) { return entry.fileName.GetText(); }

bool NameLess(const FileListEntry& a, const FileListEntry& b) {
    return CompareIgnoringCase(NameOf(a), NameOf(b)) < 0;
}

// The first entry of the name in a list ordered by name, or the end.
std::deque<FileListEntry>::const_iterator FindName(const std::deque<FileListEntry>& entries,
                                                   std::string_view name) {
    auto found = std::lower_bound(entries.begin(), entries.end(), name,
                                  [](const FileListEntry& entry, std::string_view key) {
                                      return CompareIgnoringCase(NameOf(entry), key) < 0;
                                  });
    if (found != entries.end() && !EqualIgnoringCase(NameOf(*found), name)) return entries.end();
    return found;
}

}  // namespace

void FileListMerger::Reset() {
    previousVersions_ = ManyVersion();
    currentVersions_ = ManyVersion();
    newer_ = true;
    merged_.Reset();
    previous_.clear();
    current_.clear();
    currentInOrder_ = true;
}

void FileListMerger::ReceiveHeader(const FileListHeader& header) {
    previous_ = std::move(current_);
    current_.clear();
    currentInOrder_ = true;
    previousVersions_ = merged_.sourceVersions;
    currentVersions_ = header.sourceVersions;
    newer_ = previousVersions_.IsNotAbove(currentVersions_);
    if (merged_.sourceVersions.IsZero()) {
        merged_ = header;
    } else {
        merged_.sourceVersions =
            ManyVersion::Maximum(merged_.sourceVersions, header.sourceVersions);
        if (newer_) merged_.version = header.version;
    }
}

void FileListMerger::ReceiveEntry(FileListEntry& entry) {
    const ManyVersion& modified = entry.modificationVersions;
    // A list cannot claim a change it has not seen, nor a change before the creation.
    if (!currentVersions_.Covers(modified)) return;
    if (!modified.Covers(entry.creationVersions)) return;

    auto found = FindName(previous_, NameOf(entry));
    if (found == previous_.end()) {
        // The earlier lists moved past this state without the file: it was removed.
        if (!previousVersions_.StrictlyCovers(modified)) Append(std::move(entry));
        return;
    }
    const bool earlierKnowsEntry = previousVersions_.Covers(modified);
    const bool thisKnowsPrevious = currentVersions_.Covers(found->modificationVersions);
    bool takeEntry = newer_;
    if (thisKnowsPrevious != earlierKnowsEntry) takeEntry = thisKnowsPrevious;
    if (takeEntry) {
        Append(std::move(entry));
    } else {
        Append(FileListEntry(*found));
    }
}

void FileListMerger::Append(FileListEntry&& next) {
    if (currentInOrder_ && !current_.empty() && NameLess(next, current_.back())) {
        currentInOrder_ = false;
    }
    current_.push_back(std::move(next));
}

void FileListMerger::Finish() {
    // Content servers write their lists in order; only others need the sort's buffer.
    if (!currentInOrder_) std::stable_sort(current_.begin(), current_.end(), NameLess);
    currentInOrder_ = true;
    // Earlier entries that this list does not name stay unless it has moved past them.
    std::deque<FileListEntry> kept;
    for (FileListEntry& earlier : previous_) {
        if (FindName(current_, NameOf(earlier)) != current_.end()) continue;
        if (!currentVersions_.StrictlyCovers(earlier.modificationVersions)) {
            kept.push_back(std::move(earlier));
        }
    }
    previous_.clear();
    if (kept.empty()) return;
    // Both are in name order already (the earlier entries were); among equal names the
    // entries of this list come first.
    std::deque<FileListEntry> merged;
    std::merge(std::make_move_iterator(current_.begin()), std::make_move_iterator(current_.end()),
               std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
               std::back_inserter(merged), NameLess);
    current_ = std::move(merged);
}

void FileListMerger::Replay(FileListReceiver& downstream) {
    downstream.ReceiveHeader(merged_);
    downstream.ReceiveEntries(current_);
    downstream.Finish();
}
