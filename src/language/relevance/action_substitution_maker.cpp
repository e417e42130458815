/*
 * Splits text at braces with two pieces of state: which brace matters now, and whether one such
 * brace has been seen but not yet judged. The next byte, a line break or the end of the stream
 * decides whether it was an escape or a boundary, so chunk borders leave no trace. Each boundary
 * swaps the awaited brace.
 */
#include "language/relevance/action_substitution_maker.h"

#include <algorithm>

#include "foundation/log/requirement.h"

void ActionSubstitutionMaker::Start(StreamOffset offset) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    pending_ = false;
    awaited_ = '{';
    downstream_->Start(offset);
}

void ActionSubstitutionMaker::ReceiveText(const char* begin, const char* end) {
    while (begin < end) {
        const char* text = begin;
        const char* scan = begin;
        if (pending_) {
            pending_ = false;
            if (*begin == awaited_) {
                scan = begin + 1;  // the second brace is the literal one
            } else {
                // Swaps awaited_, so the search below already looks for the other brace, which may
                // be *begin itself, as in "{}".
                ResolveBoundary();
            }
        }
        const char* brace = std::find(scan, end, awaited_);
        if (text < brace) downstream_->ReceiveText(text, brace);
        if (brace == end) break;
        pending_ = true;
        begin = brace + 1;
    }
}

void ActionSubstitutionMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    // Must come before the reset: for a '{' at the end of a line, resolving sets awaited_ to '}'.
    ResolvePending();
    awaited_ = '{';
    downstream_->ReceiveLineBreak(begin, end);
}

void ActionSubstitutionMaker::Finish(StreamOffset offset) {
    ResolvePending();
    downstream_->Finish(offset);
}

void ActionSubstitutionMaker::ResolveBoundary() {
    if (awaited_ == '{') {
        awaited_ = '}';
        downstream_->StartSubstitution();
    } else {
        awaited_ = '{';
        downstream_->EndSubstitution();
    }
}

void ActionSubstitutionMaker::ResolvePending() {
    if (!pending_) return;
    pending_ = false;
    ResolveBoundary();
}
