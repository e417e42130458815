/*
 * Passes a multipart body on to a receiver while replacing its boundary lines with boundary
 * events. Each line starts undecided in line_, which holds back text that still matches the
 * pattern. The break before a line is held back too, because it belongs to the boundary if the
 * line proves to be one. Once the final boundary is seen, epilogue_ is set and everything after it
 * passes through unchanged. Connect must come before Start, which already uses the receiver.
 */
#pragma once
// The marking of boundary lines in a multipart body, for any receiver type with the
// operations of MultipartBoundaryReceiver. A final receiver type lets the compiler
// call it directly, which the splitter's hot path relies on.

#include <string_view>

#include "data/mime/line_receiver.h"
#include "data/multipart/internal/boundary_line.h"

namespace mime_internal {

template <typename Receiver>
class BoundaryMarker : public LineReceiver {
public:
    void Connect(std::string_view boundary, Receiver& receiver) {
        line_.SetBoundary(boundary);
        receiver_ = &receiver;
    }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override {
        line_.StartLine();
        epilogue_ = false;
        hasPendingBreak_ = false;
        // With no break before the first line, a boundary there is reported from the start of the
        // body.
        pendingBegin_ = pendingEnd_ = offset;
        receiver_->Start(offset);
    }

    void ReceiveText(const char* begin, const char* end) override {
        if (epilogue_ || line_.GetKind() == BoundaryLine::Kind::Content) {
            receiver_->ReceiveText(begin, end);
            return;
        }
        // The line is already known to be a boundary, so whatever follows the pattern on it is
        // dropped.
        if (line_.GetKind() != BoundaryLine::Kind::Undecided) return;
        const char* rest = line_.Classify(begin, end);
        if (line_.GetKind() != BoundaryLine::Kind::Content) return;
        // Has to precede the rest of the text: for boundary "d", the line "--x" goes out as the
        // held break, "--", then "x".
        PassHeldContent();
        if (rest != end) receiver_->ReceiveText(rest, end);
    }

    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
        if (epilogue_) {
            receiver_->ReceiveLineBreak(begin, end);
            return;
        }
        // The line ended while it still matched. With boundary "d", "--d" becomes a part boundary,
        // while "--" or an empty line is content.
        if (line_.GetKind() == BoundaryLine::Kind::Undecided) {
            line_.EndLine();
            if (line_.GetKind() == BoundaryLine::Kind::Content) PassHeldContent();
        }
        if (line_.IsBoundary()) {
            ReportBoundary(end);
        } else {
            hasPendingBreak_ = true;
            pendingBegin_ = begin;
            pendingEnd_ = end;
        }
        line_.StartLine();
    }

    // Runs of lines that cannot be boundary lines (empty, or not beginning with '-') go
    // on whole; the break after such a run is held, as it may belong to a boundary line.
    void ReceiveLines(const TextLine* first, const TextLine* last) override {
        while (first != last) {
            if (epilogue_) {
                receiver_->ReceiveLines(first, last);
                return;
            }
            const TextLine* run = first;
            // Holds only at the start of a line; a line already under way must be finished one by
            // one.
            if (line_.GetKind() == BoundaryLine::Kind::Undecided && line_.Held().empty()) {
                while (run != last && run->HasBreak() &&
                       (run->begin == run->end || *run->begin != '-'))
                    ++run;
            }
            if (run == first) {
                ReceiveOneByOne(*this, first, first + 1);
                ++first;
                continue;
            }
            // The run is known to be content, so the break before it is content as well and has to
            // go out first.
            if (hasPendingBreak_) {
                receiver_->ReceiveLineBreak(pendingBegin_, pendingEnd_);
                hasPendingBreak_ = false;
            }
            const TextLine& lastLine = run[-1];
            // The last line is sent apart from the others so that its break can be held. line_ is
            // untouched by the run and stays ready for the next line.
            if (first != &lastLine) receiver_->ReceiveLines(first, &lastLine);
            if (lastLine.begin != lastLine.end)
                receiver_->ReceiveText(lastLine.begin, lastLine.end);
            hasPendingBreak_ = true;
            pendingBegin_ = lastLine.breakBegin;
            pendingEnd_ = lastLine.breakEnd;
            first = run;
        }
    }

    void Finish(StreamOffset offset) override {
        if (!epilogue_) {
            // Also releases a break at the very end of the body: the empty line after it is
            // decided as content, which passes the break on.
            if (line_.GetKind() == BoundaryLine::Kind::Undecided) {
                line_.EndLine();
                if (line_.GetKind() == BoundaryLine::Kind::Content) PassHeldContent();
            }
            if (line_.IsBoundary()) ReportBoundary(offset);
        }
        receiver_->Finish(offset);
    }

private:
    void PassHeldContent() {
        if (hasPendingBreak_) {
            receiver_->ReceiveLineBreak(pendingBegin_, pendingEnd_);
            hasPendingBreak_ = false;
        }
        std::string_view held = line_.Held();
        if (!held.empty()) receiver_->ReceiveText(held.data(), held.data() + held.size());
    }

    // The range runs from the break before the line to the end of the line's own break. For
    // "one\n--d\n" starting at 74 it is 77 to 82.
    void ReportBoundary(StreamOffset end) {
        if (line_.GetKind() == BoundaryLine::Kind::FinalBoundary) {
            receiver_->ReceiveFinalBoundary(pendingBegin_, end);
            epilogue_ = true;
        } else {
            receiver_->ReceivePartBoundary(pendingBegin_, end);
        }
        hasPendingBreak_ = false;
        // A boundary line directly after this one then starts where this one ended, so the two
        // ranges do not overlap.
        pendingBegin_ = pendingEnd_ = end;
    }

    Receiver* receiver_ = nullptr;
    BoundaryLine line_;
    bool epilogue_ = false;
    bool hasPendingBreak_ = false;
    StreamOffset pendingBegin_ = 0;
    StreamOffset pendingEnd_ = 0;
};

}  // namespace mime_internal
