/*
 * Routes the events of successive parts by position, using state that Start and Finish change. The
 * first Start to Finish pair is the signed part; in SignatureSplitter it goes to content and
 * digest together, and what follows goes to the signature receiver. Only Init makes a splitter
 * expect a signed part again, while a SignatureRemover serves a single body.
 */
#include "data/multipart/signature_splitter.h"

#include "data/pipeline/data_pipeline.h"

void SignatureRemover::Start(StreamOffset offset) {
    // Later parts stop here, so the recorded offsets stay those of the first part.
    if (stage_ != Stage::BeforeContent) return;
    stage_ = Stage::InContent;
    contentBegin_ = offset;
    content_->Start(offset);
}

void SignatureRemover::ReceiveText(const char* begin, const char* end) {
    if (stage_ == Stage::InContent) content_->ReceiveText(begin, end);
}

void SignatureRemover::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (stage_ == Stage::InContent) content_->ReceiveLineBreak(begin, end);
}

void SignatureRemover::Finish(StreamOffset offset) {
    if (stage_ != Stage::InContent) return;
    stage_ = Stage::AfterContent;
    contentEnd_ = offset;
    content_->Finish(offset);
}

SignatureSplitter::SignatureSplitter()
    : SignatureSplitter(GetIgnoreLineReceiver(), GetIgnoreDataReceiver(), GetIgnoreLineReceiver()) {
}

void SignatureSplitter::Init(LineReceiver& content, DataReceiver& digest, LineReceiver& signature) {
    content_ = &content;
    digest_ = &digest;
    signature_ = &signature;
    inSignedPart_ = false;
    signedPartDone_ = false;
}

void SignatureSplitter::Start(StreamOffset offset) {
    if (signedPartDone_) {
        signature_->Start(offset);
        return;
    }
    inSignedPart_ = true;
    contentBegin_ = offset;
    content_->Start(offset);
    digest_->Start();
}

void SignatureSplitter::ReceiveText(const char* begin, const char* end) {
    if (!inSignedPart_) {
        signature_->ReceiveText(begin, end);
        return;
    }
    content_->ReceiveText(begin, end);
    digest_->Receive(begin, end);
}

void SignatureSplitter::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (!inSignedPart_) {
        signature_->ReceiveLineBreak(begin, end);
        return;
    }
    content_->ReceiveLineBreak(begin, end);
    // The digest sees CR LF even where the input had a bare LF, so equal content gives equal
    // bytes.
    digest_->Receive("\r\n");
}

void SignatureSplitter::Finish(StreamOffset offset) {
    if (!inSignedPart_) {
        signature_->Finish(offset);
        return;
    }
    inSignedPart_ = false;
    // From here the next Start opens a signature part.
    signedPartDone_ = true;
    contentEnd_ = offset;
    content_->Finish(offset);
    digest_->Finish();
}
