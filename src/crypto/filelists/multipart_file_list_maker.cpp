/*
 * Sorts the messages of a document by content type: a multipart/mixed body goes to a splitter
 * whose parts come back to this same object as messages, and any other body is read as a list into
 * the shared merger. Start and Finish therefore nest, with openMessages_ counting the depth and
 * inHand_ telling Finish what is ending. The Finish that brings the count to 0 replays the merged
 * result downstream. A Connect has to come before each document.
 */
#include "crypto/filelists/multipart_file_list_maker.h"

#include "crypto/signatures/signature_errors.h"
#include "foundation/pipeline/pipeline_operations.h"

MultipartFileListMaker::MultipartFileListMaker() {
    headerMaker_.SetTarget(capturedHeader_);
    contentTypeFiller_.SetTarget(contentTypeText_);
}

void MultipartFileListMaker::Connect(FileListReceiver& downstream, HeaderCapture capture) {
    Reset(downstream);
    capture_ = capture;
    // StartBody and Finish ask for signatures whenever a verifier is set, so one from an earlier
    // document must go.
    verifier_.reset();
}

void MultipartFileListMaker::Connect(FileListReceiver& downstream,
                                     SignatureAcceptancePolicy& policy) {
    Reset(downstream);
    capture_ = HeaderCapture::Off;
    verifier_.emplace(checker_, policy);
}

// Also clears what a document that broke off midway left behind; a stale openMessages_ would keep
// the count from reaching 0, and nothing would be replayed.
void MultipartFileListMaker::Reset(FileListReceiver& downstream) {
    downstream_ = &downstream;
    levels_.Clear();
    inHand_ = ListInHand::None;
    openMessages_ = 0;
    listSeen_ = false;
    merger_.Reset();
    capturedHeader_.Reset();
}

void MultipartFileListMaker::Start(StreamOffset) {
    contentTypeText_.Clear();
    // A message or part without a Content-Type field thus counts as text/plain, and so as a list.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    if (capture_ == HeaderCapture::On) headerMaker_.Start();
    ++openMessages_;
}

DataReceiver& MultipartFileListMaker::StartHeader(StreamOffset, std::string_view name) {
    // The match is exact, so names have to arrive in lower case. The tee keeps the raw text for
    // StartBody to pass on while the parsed form picks the route.
    if (name == "content-type") return contentTypeTee_;
    if (capture_ == HeaderCapture::On) return headerMaker_.StartHeader(name);
    return GetIgnoreDataReceiver();
}

LineReceiver& MultipartFileListMaker::StartBody(StreamOffset offset) {
    if (contentType_.GetCode() == ContentTypeCodes::kMultipartMixed) {
        MixedLevel& level = levels_.Push();
        level.parts.Connect(*this);
        level.splitter.Init(level.parts, contentType_.GetBoundary());
        return level.splitter;
    }
    listSeen_ = true;
    listMaker_.Connect(merger_);
    if (verifier_) return StartSignedList(offset);
    // This object has already taken in the message's fields, so the list maker is given a message
    // rebuilt from them.
    inHand_ = ListInHand::Plain;
    listMaker_.Start(offset);
    if (capture_ == HeaderCapture::On) listMaker_.Header() = capturedHeader_;
    // The list maker sees the Content-Type field as the document gave it.
    WriteHeaderFieldAt(listMaker_, offset, "content-type", contentTypeText_.View(), offset);
    return listMaker_.StartBody(offset);
}

LineReceiver& MultipartFileListMaker::StartSignedList(StreamOffset) {
    // With a policy connected, an unsigned list fails the whole document, even beside signed ones.
    if (contentType_.GetCode() != ContentTypeCodes::kMultipartSigned) throw NotASignedMessage();
    inHand_ = ListInHand::Signed;
    // The signed part reaches the list maker as a message of its own while it is digested;
    // the signature parts go to the checker.
    signedSplitter_.Init(signedContent_, verifier_->DigestReceiverFor(contentType_),
                         verifier_->SignatureReceiver());
    signedParts_.Init(signedSplitter_, contentType_.GetBoundary());
    return signedParts_;
}

void MultipartFileListMaker::Finish(StreamOffset offset) {
    switch (inHand_) {
        case ListInHand::Plain:
            listMaker_.Finish(offset);
            break;
        case ListInHand::Signed:
            // The list's entries are in the merger by now, but Replay comes later, so a failure
            // here keeps them from the downstream.
            verifier_->RequireAuthorizedSignature();
            break;
        case ListInHand::None:
            // Each list sets inHand_ back to None as it ends, so the multipart/mixed message
            // around it arrives here and drops its level. With two lists inside, openMessages_
            // runs 1, 2, 1, 2, 1, 0.
            if (!levels_.IsEmpty()) levels_.Pop();
            break;
    }
    inHand_ = ListInHand::None;
    if (--openMessages_ > 0) return;
    // A document without a single list has had no signature checked, so it is refused instead of
    // passing as an empty list.
    if (verifier_ && !listSeen_) throw NoVerifiedSignature();
    merger_.Replay(*downstream_);
}
