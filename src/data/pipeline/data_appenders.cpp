/*
 * Hands each piece on in arrival order, so how a stream is cut into pieces does not change the
 * collected bytes. The target is checked before the length, so even an empty piece fails without
 * one.
 */
#include "data/pipeline/data_appenders.h"

#include "foundation/log/requirement.h"

void DataAppender::Receive(const char* begin, const char* end) {
    FERRIO_REQUIRE(target_ != nullptr);
    target_->Receive(begin, end);
}

void VectorAppender::Receive(const char* begin, const char* end) {
    FERRIO_REQUIRE(target_ != nullptr);
    if (begin < end) target_->insert(target_->end(), begin, end);
}

void StringReceiver::Start() {
    FERRIO_REQUIRE(target_ != nullptr);
    target_->clear();
}

void StringReceiver::Receive(const char* begin, const char* end) {
    FERRIO_REQUIRE(target_ != nullptr);
    if (begin < end) target_->append(begin, end);
}
