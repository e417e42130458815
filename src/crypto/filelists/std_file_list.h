#pragma once
// STDFileList: what one file-list reading produced: the entries it kept, in the order
// received (by file name), and the header values that its callers use, with the
// differential URL for the base version that the reading was given. STDFileListMaker
// fills one from a reading. Neither takes a lock; one thread at a time. The notification
// (not owned) runs after each kept entry.

#include <cstdint>
#include <deque>
#include <string>

#include "crypto/filelists/file_list_receiver.h"
#include "foundation/threads/callable.h"

// Which entry types a list keeps: "FILE" only, or also the non-client types.
enum class FileListScope { AllFiles, ClientFilesOnly };

class STDFileList : public FileListEntryReceiver {
public:
    explicit STDFileList(FileListScope scope = FileListScope::AllFiles,
                         Callable* afterEachEntry = nullptr)
        : scope_(scope), afterEachEntry_(afterEachEntry) {}

    // Keeps "FILE" entries, and "NONCLIENTFILE" and "NONCLIENTFILEPATH" ones unless the
    // list keeps client files only; drops any other.
    void ReceiveEntry(FileListEntry& entry) override;
    // As ReceiveEntry for each; a list without entries or notification takes the deque
    // whole, without moving an entry, and then drops the entries it does not keep.
    void ReceiveEntries(std::deque<FileListEntry>& entries) override;
    // Empties the entries and header values; the unique id stays until the next header.
    void Clear();
    // Clears the list and takes the header's values; an epoch text that does not parse
    // throws before anything is cleared.
    void TakeHeader(FileListHeader& header, std::uint32_t baseVersion);

    // Indexed from 0 in the order received.
    const std::deque<FileListEntry>& Entries() const { return entries_; }
    std::uint32_t Version() const { return version_; }
    const ManyVersion& SourceVersions() const { return sourceVersions_; }
    const std::string& FullSiteURL() const { return fullSiteURL_; }
    const std::string& DiffURL() const { return diffURL_; }
    std::uint64_t FullSiteSize() const { return fullSiteSize_; }
    const std::string& Relevance() const { return relevance_; }
    std::uint32_t UniqueId() const { return uniqueId_; }
    bool HasActionSiteEpoch() const { return hasEpoch_; }
    const DateTime& ActionSiteEpoch() const { return epoch_; }
    const std::string& DisplayName() const { return displayName_; }

private:
    bool Keeps(const FileListEntry& entry) const;

    FileListScope scope_;
    Callable* afterEachEntry_;
    std::deque<FileListEntry> entries_;
    std::uint32_t version_ = 0;
    ManyVersion sourceVersions_;
    std::string fullSiteURL_;
    std::string diffURL_;
    std::uint64_t fullSiteSize_ = 0;
    std::string relevance_;
    std::uint32_t uniqueId_ = 0;
    DateTime epoch_;
    bool hasEpoch_ = false;
    std::string displayName_;
};

class STDFileListMaker : public FileListReceiver {
public:
    // Neither the list nor the caller's header (which receives a copy of the header
    // when given) is owned.
    STDFileListMaker(STDFileList& list, FileListHeader* callersHeader, std::uint32_t baseVersion)
        : list_(list), callersHeader_(callersHeader), baseVersion_(baseVersion) {}

    void ReceiveEntry(FileListEntry& entry) override { list_.ReceiveEntry(entry); }
    void ReceiveEntries(std::deque<FileListEntry>& entries) override {
        list_.ReceiveEntries(entries);
    }
    void ReceiveHeader(const FileListHeader& header) override;
    void Finish() override {}

private:
    STDFileList& list_;
    FileListHeader* callersHeader_;
    std::uint32_t baseVersion_;
};
