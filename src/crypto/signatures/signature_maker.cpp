/*
 * Turns a MIME part into a PKCS7 object for the checker. The headers choose the decoder in
 * StartBody, and the decoded bytes gather in a memory BIO until Finish parses them.
 */
#include "crypto/signatures/signature_maker.h"

#include <openssl/err.h>

#include "foundation/text/ascii_case.h"

void PKCS7SignatureMaker::Start() { bytes_ = NewBIO(BIO_s_mem()); }

void PKCS7SignatureMaker::Receive(const char* begin, const char* end) {
    if (!bytes_) Start();
    WriteToBIO(bytes_.get(), begin, end);
}

void PKCS7SignatureMaker::Finish() {
    // Moving the BIO out first means that each way out of Finish leaves bytes_ empty for the next
    // body.
    const AutoBIO bytes = std::move(bytes_);
    if (!bytes || !checker_) return;
    AutoPKCS7 signature(d2i_PKCS7_bio(bytes.get(), nullptr));
    // Bytes that are no PKCS#7 are no signature; their reasons must not reach a later
    // exception's text.
    if (!signature) {
        ERR_clear_error();
        return;
    }
    checker_->AddSignature(std::move(signature));
}

void SignatureMaker::Start(StreamOffset) {
    // A part without a Content-Type thus counts as text/plain and its body is ignored, instead of
    // inheriting the type of the previous part.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    encoding_.Clear();
}

DataReceiver& SignatureMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeFields_;
    if (name == "content-transfer-encoding") {
        // Lower-cased on the way in, so "BASE64" is stored as "base64".
        return encodingFiller_.SetTarget(encoding_, GetCaseLoweringFilter());
    }
    return GetIgnoreDataReceiver();
}

LineReceiver& SignatureMaker::StartBody(StreamOffset) {
    static const ContentTypeCode kSignature = ContentTypeCodeOf("application", "pkcs7-signature");
    if (contentType_.GetCode() != kSignature) return GetIgnoreLineReceiver();
    return decoders_.SelectTransferDecoder(encoding_.View(), signature_);
}
