/*
 * Passes line events on as bytes, replacing each break with the stored text. Finish detaches the
 * downstream receiver, so Connect must be called before another stream.
 */
#include "data/mime/line_flattener.h"

#include "foundation/log/requirement.h"

void LineFlattener::Start(StreamOffset) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    downstream_->Start();
}

void LineFlattener::ReceiveText(const char* begin, const char* end) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    downstream_->Receive(begin, end);
}

void LineFlattener::ReceiveLineBreak(StreamOffset, StreamOffset) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    downstream_->Receive(lineBreak_.data(), lineBreak_.data() + lineBreak_.size());
}

void LineFlattener::Finish(StreamOffset) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    // The pointer is cleared first, so the flattener is already detached while the downstream
    // finishes, even if that throws.
    DataReceiver* downstream = downstream_;
    downstream_ = nullptr;
    downstream->Finish();
}
