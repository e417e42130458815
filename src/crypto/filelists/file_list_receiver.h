#pragma once
// The receivers of a file-list reading: ReceiveHeader once per list, ReceiveEntry per
// entry, then Finish. An entry is handed over by reference and the caller does not use
// it afterwards, so a receiver may move its contents out.

#include "crypto/filelists/file_list_entry.h"
#include "crypto/filelists/file_list_header.h"

class FileListEntryReceiver {
public:
    virtual ~FileListEntryReceiver() = default;
    virtual void ReceiveEntry(FileListEntry& entry) = 0;
};

class FileListReceiver : public FileListEntryReceiver {
public:
    virtual void ReceiveHeader(const FileListHeader& header) = 0;
    virtual void Finish() = 0;
};
