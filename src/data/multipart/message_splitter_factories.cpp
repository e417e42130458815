/*
 * Builds one receiver chain per MakeSplitter call and keeps it on a stack whose top is popped only
 * when its address matches the splitter given back, so nested splitters must be released in
 * reverse order of creation.
 */
#include "data/multipart/message_splitter_factories.h"

LineReceiver& DigestSplitterFactory::MakeSplitter(MessageReceiver& downstream,
                                                  const ContentTypeReceiver& container) {
    MessageMaker& message = *messages_.emplace_back(std::make_unique<MessageMaker>(downstream));
    return *splitters_.emplace_back(
        std::make_unique<MultipartSplitter>(message, container.GetBoundary()));
}

void DigestSplitterFactory::ReleaseSplitter(LineReceiver& splitter) {
    if (splitters_.empty() || splitters_.back().get() != &splitter) return;
    // The splitter goes first because it still points at the message maker.
    splitters_.pop_back();
    messages_.pop_back();
}

LineReceiver& RFC822SplitterFactory::MakeSplitter(MessageReceiver& downstream,
                                                  const ContentTypeReceiver&) {
    return *messages_.emplace_back(std::make_unique<MessageMaker>(downstream));
}

void RFC822SplitterFactory::ReleaseSplitter(LineReceiver& splitter) {
    if (!messages_.empty() && messages_.back().get() == &splitter) messages_.pop_back();
}
