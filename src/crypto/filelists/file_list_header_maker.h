#pragma once
// FileListHeaderSetMaker reads the header fields of a file list into a FileListHeader:
// integers (a value that does not parse leaves the field as it was), bytes (cut to 256),
// version lists, and texts decoded from RFC 2047 encoded words (other bytes taken as
// ISO-8859-1; EncodingUnknownToSimpleIANATranscoder for another charset). Unknown names
// are ignored. The target is not owned; one field at a time, on one thread.

#include <string>
#include <string_view>

#include "crypto/filelists/file_list_header.h"
#include "data/encodings/header_transcoder.h"
#include "data/pipeline/integer_maker.h"

class FileListHeaderSetMaker {
public:
    FileListHeaderSetMaker();
    FileListHeaderSetMaker(const FileListHeaderSetMaker&) = delete;
    FileListHeaderSetMaker& operator=(const FileListHeaderSetMaker&) = delete;

    void SetTarget(FileListHeader& target) { target_ = &target; }
    // A new message begins: the target is reset.
    void Start() { target_->Reset(); }
    // The receiver of the value of the field (a lower-case name).
    DataReceiver& StartHeader(std::string_view name);

private:
    // Stores the decoded text into a text field of the target.
    class TextField : public UTextReceiver<UTF8> {
    public:
        void SetTarget(std::string& target) { target_ = &target; }
        void Start(const UTF8&) override { target_->clear(); }
        void Receive(View text) override { target_->append(text); }

    private:
        std::string* target_ = nullptr;
    };

    FileListHeader* target_ = nullptr;
    IntegerMaker integer_;
    Uint64Maker uint64_;
    BoundedBytesFiller filler_;
    ManyVersionMaker versions_;
    TextField text_;
    HeaderTranscoder<UTF8> transcoder_;
    DataReceiver* textInput_;
};
