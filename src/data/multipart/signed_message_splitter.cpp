/*
 * Builds one receiver chain per signed body and keeps the chains as a stack, so they are released
 * last made first.
 */
#include "data/multipart/signed_message_splitter.h"

LineReceiver& SignedMessageSplitterFactory::MakeSplitter(MessageReceiver& downstream,
                                                         const ContentTypeReceiver& container) {
    // Allocated separately, so the returned reference and the pointers between the members survive
    // growth of the vector.
    Splitting& splitting = *splittings_.emplace_back(std::make_unique<Splitting>(downstream));
    splitting.signature.Init(splitting.content, checker_.DigestReceiverFor(container),
                             checker_.SignatureReceiver());
    splitting.parts.Init(splitting.signature, container.GetBoundary());
    return splitting.parts;
}

void SignedMessageSplitterFactory::ReleaseSplitter(LineReceiver& splitter) {
    if (!splittings_.empty() && &splittings_.back()->parts == &splitter) splittings_.pop_back();
}
