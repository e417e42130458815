#pragma once
// FileListMaker reads one list: a multipart/x-directory2 message, whose own fields are
// the list's header and whose parts are its entries, or a multipart/signed message
// around one (signed lists nest up to 10 deep, StackFull beyond, since every level's
// bytes pass through all enclosing ones; the signature part is dropped unchecked). Any
// other type raises NotAFileList. The header goes downstream when the entries begin, the
// entries as their parts end, Finish when the list ends. The downstream is not owned;
// one document at a time, on one thread.

#include <memory>
#include <vector>

#include "crypto/filelists/file_list_entry_maker.h"
#include "crypto/filelists/file_list_header_maker.h"
#include "data/multipart/multipart_splitter.h"
#include "data/multipart/signature_splitter.h"
#include "foundation/containers/fixed_stack.h"

// A message where a file list is expected is neither multipart/x-directory2 nor
// multipart/signed.
class NotAFileList : public DebuggableException {};

class FileListMaker : public MessageReceiver {
public:
    static constexpr std::size_t kMaximumSignedLevels = 10;

    FileListMaker();
    FileListMaker(const FileListMaker&) = delete;
    FileListMaker& operator=(const FileListMaker&) = delete;

    // Connects the downstream and resets the maker for a new document.
    void Connect(FileListReceiver& downstream);
    // The header being collected; a caller may fill it after Start.
    FileListHeader& Header() { return header_; }

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    // The objects that bring a signed message's content back to this maker.
    struct SignedLevel {
        explicit SignedLevel(MessageReceiver& maker) : content(maker), remover(content) {}
        MessageMaker content;
        SignatureRemover remover;
        MultipartSplitter splitter;
    };

    FileListReceiver* downstream_ = nullptr;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    FileListEntryMaker entryMaker_;
    FileListPartMaker partMaker_;
    MessageMaker partMessages_{partMaker_};
    MultipartSplitter entrySplitter_;
    FileListHeader header_;
    FileListHeaderSetMaker headerMaker_;
    std::vector<std::unique_ptr<SignedLevel>> signedLevels_;
    ContentTypeCode code_ = ContentTypeCodes::kTextPlain;
};
