#pragma once
// ActionRelevanceCommentStripper: the relevance processing step of action scripts that
// go out to clients, which removes the comments from the relevance of each
// substitution. It owns one stripper; Connect aims it at the downstream (not owned) and
// returns it. One script at a time.

#include "language/relevance/action_relevance_processor.h"
#include "language/relevance/relevance_comment_stripper.h"

class ActionRelevanceCommentStripper : public RelevanceProcessingChain {
public:
    DataReceiver& Connect(DataReceiver& downstream) override {
        return stripper_.SetDownstream(downstream);
    }

private:
    RelevanceCommentStripper stripper_;
};
