#pragma once
// ActionRelevanceProcessor writes the events of an ActionSubstitutionMaker back out as
// action text: the relevance inside each substitution runs through a processing chain
// (such as comment stripping) on its way to the output, and the brace escapes that the
// maker removed are written again ("{{" outside, "}}" inside a substitution, before
// the chain). A substitution left open at a line break or at the end is closed without
// a "}". The chain and the output are not owned, are connected before Start and must
// outlive the run; Start resets the processor. The chain's exceptions pass through.

#include "data/mime/line_flattener.h"
#include "data/mime/line_maker.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "language/relevance/action_substitution_maker.h"
#include "language/relevance/line_appender.h"

// One processing step for relevance text: Connect puts it in front of the downstream
// and returns the receiver that takes the relevance text.
class RelevanceProcessingChain {
public:
    virtual ~RelevanceProcessingChain() = default;
    virtual DataReceiver& Connect(DataReceiver& downstream) = 0;
};

class ActionRelevanceProcessor : public ActionSubstitutionReceiver {
public:
    ActionRelevanceProcessor();
    ActionRelevanceProcessor(const ActionRelevanceProcessor&) = delete;
    ActionRelevanceProcessor& operator=(const ActionRelevanceProcessor&) = delete;

    ActionRelevanceProcessor& ConnectRelevanceProcessor(RelevanceProcessingChain& chain,
                                                        LineReceiver& output);

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;
    void StartSubstitution() override;
    void EndSubstitution() override;

private:
    RelevanceProcessingChain* chain_ = nullptr;
    LineAppender appender_;
    LineFlattener flattener_;
    LineMaker lineMaker_;
    LineReceiver* output_ = nullptr;
    bool inSubstitution_ = false;
    LineReceiver* target_ = nullptr;
};
