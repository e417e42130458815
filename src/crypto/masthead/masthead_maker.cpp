/*
 * Steers a masthead's signed content: headers go to the header receiver, and the content type
 * picks the body's receiver once the headers are done. Start and Finish pair the entering and
 * leaving of nested_.
 */
#include "crypto/masthead/masthead_maker.h"

#include "crypto/masthead/masthead_errors.h"
#include "foundation/text/ascii_case.h"

void MastheadMaker::Start(StreamOffset) {
    nested_.Enter();
    // Without a Content-Type header the code stays text/plain, so StartBody throws NotAMasthead
    // instead of using the previous message's type.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    headers_.Start();
}

DataReceiver& MastheadMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeFields_;
    return headers_.StartHeader(name);
}

LineReceiver& MastheadMaker::StartBody(StreamOffset) {
    switch (contentType_.GetCode()) {
        case ContentTypeCodes::kMultipartRelated:
            if (!EqualIgnoringCase(contentType_.GetTypeParameter(), kMastheadRelatedType)) {
                throw NotAMasthead();
            }
            relatedParts_.Init(parts_, contentType_.GetBoundary());
            return relatedParts_;
        case ContentTypeCodes::kMultipartSigned:
            return nested_.Open(*this, contentType_.GetBoundary());
        default:
            throw NotAMasthead();
    }
}

void MastheadMaker::Finish(StreamOffset) { nested_.Leave(); }
