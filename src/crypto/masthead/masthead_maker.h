#pragma once
// MastheadMaker: the MessageReceiver of a masthead's signed content. Its header fields
// go to the header receiver (Content-Type aside); its body must be multipart/related with
// the "type" parameter "Application/x-Mendule-Site-Masthead" (ASCII case ignored), whose
// parts go one by one to the part receiver, or a multipart/signed body whose first part
// is read again as the content (one level; that inner signature is not checked). Any
// other body throws NotAMasthead from StartBody. Neither receiver is owned. One thread
// at a time.

#include <string_view>

#include "crypto/masthead/masthead_header_set_maker.h"
#include "crypto/masthead/nested_signed_body.h"
#include "data/mime/content_type.h"
#include "data/mime/message_receiver.h"
#include "data/multipart/multipart_splitter.h"

// The "type" parameter of a masthead's multipart/related content.
inline constexpr std::string_view kMastheadRelatedType = "Application/x-Mendule-Site-Masthead";

class MastheadMaker : public MessageReceiver {
public:
    MastheadMaker(MastheadHeaderReceiver& headers, LineReceiver& parts)
        : headers_(headers), parts_(parts) {}
    MastheadMaker(const MastheadMaker&) = delete;
    MastheadMaker& operator=(const MastheadMaker&) = delete;

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    MastheadHeaderReceiver& headers_;
    LineReceiver& parts_;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    MultipartSplitter relatedParts_;
    NestedSignedBody nested_;
};
