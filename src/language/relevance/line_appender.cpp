/*
 * Forwards text and line breaks into a stream whose start and end are left to someone else.
 */
#include "language/relevance/line_appender.h"

#include "foundation/log/requirement.h"

void LineAppender::ReceiveText(const char* begin, const char* end) {
    FERRIO_REQUIRE(target_ != nullptr);
    target_->ReceiveText(begin, end);
}

void LineAppender::ReceiveLineBreak(StreamOffset, StreamOffset) {
    FERRIO_REQUIRE(target_ != nullptr);
    target_->ReceiveLineBreak(0, 0);
}
