#pragma once
// FileListMerger combines the lists of one document, in their order, into one header and
// one set of entries ordered by file name (ASCII letters compared without case, stable),
// deciding per name which entry is the newer by the lists' source versions and the
// entries' creation and modification versions. A single list passes through it too, and
// is filtered and ordered by the same rules. Reset before a document; Replay once after
// its last list hands the merged header and entries over (the entries are moved out, at
// once through ReceiveEntries).
// One thread at a time.

#include <deque>

#include "crypto/filelists/file_list_receiver.h"

class FileListMerger : public FileListReceiver {
public:
    void ReceiveEntry(FileListEntry& entry) override;
    void ReceiveHeader(const FileListHeader& header) override;
    void Finish() override;

    void Reset();
    void Replay(FileListReceiver& downstream);

private:
    // Appends next to current_, noting whether it keeps current_ in name order.
    void Append(FileListEntry&& next);

    ManyVersion previousVersions_;
    ManyVersion currentVersions_;
    bool newer_ = true;
    FileListHeader merged_;
    // Deques: they grow without copying, and Replay frees each entry's room as it goes.
    std::deque<FileListEntry> previous_;
    std::deque<FileListEntry> current_;
    // Whether current_ is in name order; learnt as entries arrive, while the last one is
    // still in the cache, rather than by a second pass over the list.
    bool currentInOrder_ = true;
};
