#pragma once
// The signature part of a multipart/signed message. SignatureMaker reads the part's
// Content-Type and Content-Transfer-Encoding (the first 32 bytes of its value) and, for
// application/pkcs7-signature or application/x-pkcs7-signature, decodes the body into a
// PKCS7SignatureMaker; other parts are ignored. PKCS7SignatureMaker decodes the bytes
// as DER PKCS#7 at Finish and hands detached signed data to the checker; anything else,
// undecodable bytes included, is dropped without an error. The checker is not owned.

#include "crypto/holders/bio_holders.h"
#include "crypto/signatures/signature_checker.h"
#include "data/encodings/transfer_decoding.h"
#include "data/mime/content_type.h"
#include "data/mime/message_receiver.h"
#include "data/readers/bounded_bytes.h"

class PKCS7SignatureMaker : public DataReceiver {
public:
    void Connect(SignatureChecker& checker) { checker_ = &checker; }

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

private:
    SignatureChecker* checker_ = nullptr;
    AutoBIO bytes_;
};

class SignatureMaker : public MessageReceiver {
public:
    static constexpr std::size_t kEncodingCapacity = 32;

    void Connect(SignatureChecker& checker) { signature_.Connect(checker); }

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

private:
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    BoundedBytes<kEncodingCapacity> encoding_;
    BoundedBytesFiller encodingFiller_;
    PKCS7SignatureMaker signature_;
    QuotedPrintableLineMaker decoders_;
};
