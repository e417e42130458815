/*
 * Routes incoming events through target_, which is the output outside a substitution and the
 * flattener inside one. Starting a substitution wires the chain and switches target_ over; its
 * end, a line break or Finish switches it back, with inSubstitution_ changed alongside.
 */
#include "language/relevance/action_relevance_processor.h"

#include <algorithm>
#include <string_view>

#include "foundation/log/requirement.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

constexpr std::string_view kRelevanceLineBreak = "\r\n";

}  // namespace

// The flattener is pointed at the chain's input when a substitution starts.
ActionRelevanceProcessor::ActionRelevanceProcessor()
    : flattener_(kRelevanceLineBreak, GetIgnoreDataReceiver()) {}

ActionRelevanceProcessor& ActionRelevanceProcessor::ConnectRelevanceProcessor(
    RelevanceProcessingChain& chain, LineReceiver& output) {
    chain_ = &chain;
    output_ = &output;
    return *this;
}

void ActionRelevanceProcessor::Start(StreamOffset offset) {
    FERRIO_REQUIRE(chain_ != nullptr && output_ != nullptr);
    inSubstitution_ = false;
    target_ = output_;
    output_->Start(offset);
}

// Sends the text up to and including the brace, then the brace again: outside a substitution,
// "a{b" goes out as "a{", "{" and "b".
void ActionRelevanceProcessor::ReceiveText(const char* begin, const char* end) {
    const char escaped = inSubstitution_ ? '}' : '{';
    for (;;) {
        const char* brace = std::find(begin, end, escaped);
        if (brace == end) break;
        target_->ReceiveText(begin, brace + 1);
        target_->ReceiveText(brace, brace + 1);
        begin = brace + 1;
    }
    if (begin < end) target_->ReceiveText(begin, end);
}

// The relevance flows: flattener, chain, line maker, line appender, output.
void ActionRelevanceProcessor::StartSubstitution() {
    output_->ReceiveText(std::string_view("{"));
    appender_.SetTarget(*output_);
    lineMaker_.Connect(appender_);
    // Wired from the output end backwards, because the chain needs its downstream before it can
    // return the receiver that the flattener feeds.
    flattener_.Connect(chain_->Connect(lineMaker_));
    target_ = &flattener_;
    flattener_.Start(0);
    inSubstitution_ = true;
}

void ActionRelevanceProcessor::EndSubstitution() {
    inSubstitution_ = false;
    target_ = output_;
    flattener_.Finish(0);
    output_->ReceiveText(std::string_view("}"));
}

void ActionRelevanceProcessor::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (inSubstitution_) {
        inSubstitution_ = false;
        target_ = output_;
        flattener_.Finish(begin);
    }
    target_->ReceiveLineBreak(begin, end);
}

// With no substitution open, target_ is already the output, so the second Finish is needed only
// after the flattener was the one finished.
void ActionRelevanceProcessor::Finish(StreamOffset offset) {
    const bool substitutionOpen = inSubstitution_;
    inSubstitution_ = false;
    target_->Finish(offset);
    target_ = output_;
    if (substitutionOpen) output_->Finish(offset);
}
