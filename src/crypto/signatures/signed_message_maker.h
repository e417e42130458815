#pragma once
// SignedMessageMaker: a MessageReceiver for a multipart/signed message. The first part
// goes unchanged to the content receiver and, with each line break as CR LF, to the
// digests of the micalg algorithms; the later parts are parsed for PKCS#7 signatures,
// which go to the checker. Start clears the checker; Finish verifies its signatures
// against the digests. Another content type throws NotASignedMessage from StartBody.
// The content receiver and the checker are not owned. One thread at a time.

#include "crypto/signatures/digest_chain.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_maker.h"
#include "data/mime/content_type.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_receiver.h"
#include "data/multipart/multipart_splitter.h"
#include "data/multipart/signature_splitter.h"

class SignedMessageMaker : public MessageReceiver {
public:
    SignedMessageMaker() = default;
    SignedMessageMaker(const SignedMessageMaker&) = delete;
    SignedMessageMaker& operator=(const SignedMessageMaker&) = delete;

    void Initialize(LineReceiver& content, SignatureChecker& checker);

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    DigestChain digests_;
    SignatureMaker signatureMaker_;
    MessageMaker signatureMessages_{signatureMaker_};
    SignatureSplitter splitter_;
    MultipartSplitter parts_;
    LineReceiver* content_ = &GetIgnoreLineReceiver();
    SignatureChecker* checker_ = nullptr;
};
