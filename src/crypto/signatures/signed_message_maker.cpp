/*
 * The content-type header selects the digests and the boundary, StartBody wires the splitters
 * accordingly, and Finish has the collected signatures verified.
 */
#include "crypto/signatures/signed_message_maker.h"

#include "crypto/signatures/signature_errors.h"

void SignedMessageMaker::Initialize(LineReceiver& content, SignatureChecker& checker) {
    content_ = &content;
    checker_ = &checker;
    signatureMaker_.Connect(checker);
}

void SignedMessageMaker::Start(StreamOffset) {
    if (checker_) checker_->Clear();
    // A message without a content-type header keeps this default, so StartBody refuses it.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    // Nothing is verified for a message whose body never started.
    digests_.SetAlgorithms({});
}

DataReceiver& SignedMessageMaker::StartHeader(StreamOffset, std::string_view name) {
    // The comparison is exact, so header names have to arrive in lower case.
    if (name == "content-type") return contentTypeFields_;
    return GetIgnoreDataReceiver();
}

LineReceiver& SignedMessageMaker::StartBody(StreamOffset) {
    if (contentType_.GetCode() != ContentTypeCodes::kMultipartSigned) throw NotASignedMessage();
    digests_.SetAlgorithms(contentType_.GetMicalgSet());
    splitter_.Init(*content_, digests_, signatureMessages_);
    parts_.Init(splitter_, contentType_.GetBoundary());
    return parts_;
}

void SignedMessageMaker::Finish(StreamOffset) {
    if (checker_) checker_->VerifyAll(digests_);
}
