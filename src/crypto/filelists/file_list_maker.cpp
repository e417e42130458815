/*
 * Follows a document through its nested messages: each signed level feeds its content back into
 * this same maker, until a multipart/x-directory2 body sends the header downstream and its parts
 * to the entry maker. code_ tells Finish which kind of message is ending.
 */
#include "crypto/filelists/file_list_maker.h"

FileListMaker::FileListMaker() { headerMaker_.SetTarget(header_); }

void FileListMaker::Connect(FileListReceiver& downstream) {
    downstream_ = &downstream;
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    signedLevels_.clear();
    headerMaker_.Start();
}

void FileListMaker::Start(StreamOffset) {
    // Each message starts afresh, so an inner one inherits neither the type nor the header fields
    // of its signed wrapper.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    headerMaker_.Start();
}

DataReceiver& FileListMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeFields_;
    return headerMaker_.StartHeader(name);
}

LineReceiver& FileListMaker::StartBody(StreamOffset) {
    code_ = contentType_.GetCode();
    switch (code_) {
        case ContentTypeCodes::kMultipartSigned: {
            // Ten levels may be open; the eleventh throws before anything is added.
            if (signedLevels_.size() == kMaximumSignedLevels) throw StackFull();
            // The signed content comes back to this maker as a message of its own.
            auto& level = *signedLevels_.emplace_back(std::make_unique<SignedLevel>(*this));
            // Lines run from the splitter through the remover and the level's message maker back
            // to this maker.
            level.splitter.Init(level.remover, contentType_.GetBoundary());
            return level.splitter;
        }
        case ContentTypeCodes::kMultipartDirectory2:
            downstream_->ReceiveHeader(header_);
            partMaker_.Connect(entryMaker_.Connect(*downstream_));
            entrySplitter_.Init(partMessages_, contentType_.GetBoundary());
            return entrySplitter_;
        default:
            throw NotAFileList();
    }
}

void FileListMaker::Finish(StreamOffset) {
    // For a list inside one signed message, the first Finish ends the list downstream and the
    // second removes the level.
    if (code_ == ContentTypeCodes::kMultipartDirectory2) {
        downstream_->Finish();
    } else if (!signedLevels_.empty()) {
        signedLevels_.pop_back();
    }
    // The Finish of an enclosing signed message comes next and removes its own level.
    code_ = ContentTypeCodes::kMultipartSigned;
}
