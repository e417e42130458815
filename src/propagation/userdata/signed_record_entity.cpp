/*
 * Gathers the body and the transfer-encoding header as they arrive and leaves decoding to Record,
 * when both are complete.
 */
#include "propagation/userdata/signed_record_entity.h"

#include "data/codecs/base64_codec.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

void SignedRecordEntity::Start(StreamOffset) {
    transferEncoding_.clear();
    body_.clear();
}

DataReceiver& SignedRecordEntity::StartHeader(StreamOffset, std::string_view name) {
    // Compared in lower case, so the sender must pass header names already lowered.
    if (name == "content-transfer-encoding") return transferEncodingReceiver_;
    return GetIgnoreDataReceiver();
}

LineReceiver& SignedRecordEntity::StartBody(StreamOffset) { return bodyLines_; }

std::string SignedRecordEntity::Record() const {
    // Folding can leave blanks around the value and its case may vary, so a folded "BASE64" still
    // counts; other values, or no header, return the body undecoded.
    if (!EqualIgnoringCase(TrimWhitespace(transferEncoding_), "base64")) return body_;
    const std::vector<char> decoded =
        Base64DecodeToVector(body_.data(), body_.data() + body_.size());
    return std::string(decoded.begin(), decoded.end());
}
