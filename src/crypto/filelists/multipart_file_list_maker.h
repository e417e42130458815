#pragma once
// MultipartFileListMaker reads a whole file-list document: one list, or a multipart/mixed
// message whose parts are lists or further multipart/mixed messages (at most 10 open at
// once; the eleventh raises StackFull). Every list goes through one FileListMerger, which
// hands the merged header and entries to the downstream when the document ends; a failed
// document delivers nothing. With header capture, the fields of the message around a
// list count as the list's header until the list's own message resets it. The
// downstream is not owned; one document at a time, on one thread.

#include <array>
#include <cstddef>
#include <optional>

#include "crypto/filelists/file_list_maker.h"
#include "crypto/filelists/file_list_merger.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signed_content_verifier.h"
#include "data/pipeline/data_tee.h"
#include "foundation/containers/fixed_stack.h"

// Whether the fields of the document's outer message are taken as the list's header.
enum class HeaderCapture { Off, On };

class MultipartFileListMaker : public MessageReceiver {
public:
    static constexpr std::size_t kMaximumMixedLevels = 10;
    static constexpr std::size_t kContentTypeCapacity = 512;

    MultipartFileListMaker();
    MultipartFileListMaker(const MultipartFileListMaker&) = delete;
    MultipartFileListMaker& operator=(const MultipartFileListMaker&) = delete;

    // Connects the downstream and resets the maker for a new document.
    void Connect(FileListReceiver& downstream, HeaderCapture capture);
    // Connects the downstream, without header capture, and checks every list's signers
    // with the policy, which must outlive the document.
    void Connect(FileListReceiver& downstream, SignatureAcceptancePolicy& policy);

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    // What the message being read is, once its body has begun.
    enum class ListInHand { None, Plain, Signed };

    void Reset(FileListReceiver& downstream);
    [[nodiscard]] LineReceiver& StartSignedList(StreamOffset offset);

    // The objects that bring the parts of one multipart/mixed message back to this maker.
    struct MixedLevel {
        MessageMaker parts;
        MultipartSplitter splitter;
    };

    FileListReceiver* downstream_ = nullptr;
    HeaderCapture capture_ = HeaderCapture::Off;
    BoundedBytes<kContentTypeCapacity> contentTypeText_;
    BoundedBytesFiller contentTypeFiller_;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    DataTee<2> contentTypeTee_{contentTypeFiller_, contentTypeFields_};
    FileListHeader capturedHeader_;
    FileListHeaderSetMaker headerMaker_;
    FileListMaker listMaker_;
    std::array<MixedLevel, kMaximumMixedLevels> levelStorage_;
    FixedStack<MixedLevel> levels_{levelStorage_.data(), levelStorage_.size()};
    ListInHand inHand_ = ListInHand::None;
    std::size_t openMessages_ = 0;
    bool listSeen_ = false;
    SignatureChecker checker_;
    std::optional<SignedContentVerifier> verifier_;  // set while a policy is connected
    MessageMaker signedContent_{listMaker_};
    SignatureSplitter signedSplitter_;
    MultipartSplitter signedParts_;
    FileListMerger merger_;
};
