/*
 * Keeps the nested body alive until the message that opened it ends, comparing depths before Leave
 * counts down.
 */
#include "crypto/masthead/nested_signed_body.h"

#include "crypto/masthead/masthead_errors.h"

void NestedSignedBody::Leave() {
    // Opened at depth 1, a body survives its inner message's Leave at 2 and goes at 1.
    if (body_ && body_->depth == depth_) body_.reset();
    --depth_;
}

LineReceiver& NestedSignedBody::Open(MessageReceiver& target, std::string_view boundary) {
    if (body_) throw NotAMasthead();
    body_ = std::make_unique<Body>(target, boundary, depth_);
    return body_->parts;
}
