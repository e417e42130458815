#pragma once
// The receivers of a file-list reading: ReceiveHeader once per list, ReceiveEntry per
// entry, then Finish. An entry is handed over by reference and the caller does not use
// it afterwards, so a receiver may move its contents out. A sender that holds its
// entries already may hand them over at once with ReceiveEntries, which a receiver that
// keeps them may take whole instead of entry by entry.

#include <deque>

#include "crypto/filelists/file_list_entry.h"
#include "crypto/filelists/file_list_header.h"

class FileListEntryReceiver {
public:
    virtual ~FileListEntryReceiver() = default;
    virtual void ReceiveEntry(FileListEntry& entry) = 0;
    // The entries in order, as ReceiveEntry for each would have them; the deque is left
    // empty. By default ReceiveEntry for each, freeing each one's room as it goes.
    virtual void ReceiveEntries(std::deque<FileListEntry>& entries) {
        for (; !entries.empty(); entries.pop_front()) ReceiveEntry(entries.front());
    }
};

class FileListReceiver : public FileListEntryReceiver {
public:
    virtual void ReceiveHeader(const FileListHeader& header) = 0;
    virtual void Finish() = 0;
};
