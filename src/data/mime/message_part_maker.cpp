/*
 * Walks nested messages by keeping the enclosing type codes and open splitters on two stacks.
 * Start saves the parent's code and Finish restores it; between them StartBody either opens a
 * splitter, whose messages re-enter here, or passes the body on.
 */
#include "data/mime/message_part_maker.h"

void MessagePartMaker::Start(StreamOffset offset) {
    parentCodes_.push_back(currentCode_);
    currentCode_ = receiver_->DefaultPartType(currentCode_);
    contentType_.Reset(currentCode_);
    receiver_->Start(offset);
}

DataReceiver& MessagePartMaker::StartHeader(StreamOffset offset, std::string_view name) {
    DataReceiver& value = receiver_->StartHeader(offset, name);
    // An exact match is enough for names from HeaderMaker, which lowers them.
    if (name != "content-type") return value;
    return contentTypeTee_.emplace(contentTypeFields_, value);
}

void MessagePartMaker::EndHeader(StreamOffset offset) { receiver_->EndHeader(offset); }

LineReceiver& MessagePartMaker::StartBody(StreamOffset offset) {
    // Kept in currentCode_ because a nested Start resets contentType_.
    currentCode_ = contentType_.GetCode();
    if (!receiver_->StartContainer(offset, currentCode_)) {
        nextEndsSplit_ = false;
        return receiver_->StartBody(offset);
    }
    nextEndsSplit_ = true;
    MessageSplitterFactory& factory = receiver_->SplitterFactoryFor(currentCode_);
    LineReceiver& splitter = factory.MakeSplitter(*this, contentType_);
    splitters_.emplace_back(&factory, &splitter);
    return splitter;
}

void MessagePartMaker::Finish(StreamOffset offset) {
    // Set when a container opens or an unsplit message ends, so a container without nested
    // messages closes properly too.
    if (nextEndsSplit_ && !splitters_.empty()) {
        receiver_->EndContainer(offset, currentCode_);
        auto [factory, splitter] = splitters_.back();
        splitters_.pop_back();
        factory->ReleaseSplitter(*splitter);
    } else {
        receiver_->Finish(offset);
        nextEndsSplit_ = true;
    }
    currentCode_ = parentCodes_.back();
    parentCodes_.pop_back();
}
