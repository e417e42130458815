/*
 * Filters file-list entries by type into one deque and takes over the header values that callers
 * read later. Single entries and whole deques go through the same type test, so how a sender
 * batches its entries does not change the result. A header empties the list first, so it has to
 * arrive before the entries that belong to it.
 */
#include "crypto/filelists/std_file_list.h"

#include <utility>

bool STDFileList::Keeps(const FileListEntry& entry) const {
    if (entry.type == FileListEntryTypes::kFile) return true;
    const bool nonClient = entry.type == FileListEntryTypes::kNonClientFile ||
                           entry.type == FileListEntryTypes::kNonClientFilePath;
    return nonClient && scope_ == FileListScope::AllFiles;
}

// A dropped entry is neither moved from nor notified.
void STDFileList::ReceiveEntry(FileListEntry& entry) {
    if (!Keeps(entry)) return;
    entries_.push_back(std::move(entry));
    if (afterEachEntry_ != nullptr) afterEachEntry_->Invoke();
}

void STDFileList::ReceiveEntries(std::deque<FileListEntry>& entries) {
    // The swap would discard entries already held, and a notification has to see the list grow one
    // entry at a time; either case needs the entry-by-entry route.
    if (!entries_.empty() || afterEachEntry_ != nullptr) {
        FileListEntryReceiver::ReceiveEntries(entries);
        return;
    }
    // The list's own empty deque goes back to the sender.
    entries_.swap(entries);
    std::erase_if(entries_, [this](const FileListEntry& entry) { return !Keeps(entry); });
}

void STDFileList::Clear() {
    entries_.clear();
    version_ = 0;
    sourceVersions_ = ManyVersion();
    fullSiteSize_ = 0;
    relevance_.clear();
    diffURL_.clear();
    fullSiteURL_.clear();
    epoch_ = DateTime();
    hasEpoch_ = false;
    displayName_.clear();
}

void STDFileList::TakeHeader(FileListHeader& header, std::uint32_t baseVersion) {
    // Stays ahead of Clear because parsing the epoch can throw.
    const bool hasEpoch = header.GetActionSiteEpoch();
    Clear();
    fullSiteURL_ = header.fullSiteURL.View();
    fullSiteSize_ = header.fullSiteSize;
    relevance_ = header.relevance;
    version_ = header.version;
    sourceVersions_ = header.sourceVersions;
    diffURL_ = header.MakeDiffURL(baseVersion);
    uniqueId_ = header.uniqueId;
    // Without an epoch, the default DateTime that Clear has set remains.
    if (hasEpoch) epoch_ = header.ActionSiteEpoch();
    hasEpoch_ = hasEpoch;
    displayName_ = header.displayName;
}

void STDFileListMaker::ReceiveHeader(const FileListHeader& header) {
    FileListHeader copy = header;
    // The epoch is parsed on the copy that is kept, so a caller's header knows it too.
    FileListHeader& kept = callersHeader_ != nullptr ? (*callersHeader_ = copy) : copy;
    list_.TakeHeader(kept, baseVersion_);
}
