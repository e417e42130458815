#pragma once
// ActionSubstitutionMaker finds the relevance substitutions ("{relevance}") in the
// lines of an action script. A doubled brace ("{{" outside, "}}" inside a substitution)
// goes on as one literal brace; a single one becomes StartSubstitution or
// EndSubstitution. A substitution does not run past a line break: the maker then awaits
// "{" again without calling EndSubstitution. A brace at the end of a text piece waits
// for the next piece, the line break or Finish. The downstream is not owned; Start
// resets the maker. Throws only what the downstream throws.

#include "data/mime/line_receiver.h"

class ActionSubstitutionReceiver : public LineReceiver {
public:
    virtual void StartSubstitution() = 0;
    virtual void EndSubstitution() = 0;
};

class ActionSubstitutionMaker : public LineReceiver {
public:
    ActionSubstitutionMaker& SetDownstream(ActionSubstitutionReceiver& downstream) {
        downstream_ = &downstream;
        return *this;
    }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

private:
    // The pending brace was single: it opens or closes a substitution.
    void ResolveBoundary();
    void ResolvePending();

    ActionSubstitutionReceiver* downstream_ = nullptr;
    bool pending_ = false;
    char awaited_ = '{';
};
