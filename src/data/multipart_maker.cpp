/*
 * Turns the lines of a multipart body into boundary events and then into parts.
 * MultipartBoundaryMaker tells boundary lines from content, holding back the last break and the
 * undecided start of a line until it knows where they belong. MultipartMaker receives its events
 * and forwards the lines to current_, which is the receiver of the open part, or one that ignores
 * the preamble and epilogue.
 */
#include "data/multipart_maker.h"

using mime_internal::BoundaryLine;

namespace {
MultipartBoundaryReceiver& NoBoundaryReceiver() {
    static MultipartBoundaryReceiver receiver;
    return receiver;
}
}  // namespace

MultipartBoundaryMaker::MultipartBoundaryMaker() { Connect("", NoBoundaryReceiver()); }

void MultipartBoundaryMaker::Connect(std::string_view boundary,
                                     MultipartBoundaryReceiver& receiver) {
    line_.SetBoundary(boundary);
    receiver_ = &receiver;
}

void MultipartBoundaryMaker::Start(StreamOffset offset) {
    line_.StartLine();
    epilogue_ = false;
    hasPendingBreak_ = false;
    pendingBegin_ = pendingEnd_ = offset;
    receiver_->Start(offset);
}

// The break goes first because it came before the held text.
void MultipartBoundaryMaker::PassHeldContent() {
    if (hasPendingBreak_) {
        receiver_->ReceiveLineBreak(pendingBegin_, pendingEnd_);
        hasPendingBreak_ = false;
    }
    std::string_view held = line_.Held();
    if (!held.empty()) receiver_->ReceiveText(held.data(), held.data() + held.size());
}

// The range starts at the break before the line, so that break is not passed to the part.
// Afterwards both pending offsets move to end: in "--b\n--b\n" the second boundary is reported as
// 4 to 8, and the part between is empty at offset 4.
void MultipartBoundaryMaker::ReportBoundary(StreamOffset end) {
    if (line_.GetKind() == BoundaryLine::Kind::FinalBoundary) {
        receiver_->ReceiveFinalBoundary(pendingBegin_, end);
        epilogue_ = true;
    } else {
        receiver_->ReceivePartBoundary(pendingBegin_, end);
    }
    hasPendingBreak_ = false;
    pendingBegin_ = pendingEnd_ = end;
}

void MultipartBoundaryMaker::ReceiveText(const char* begin, const char* end) {
    if (epilogue_ || line_.GetKind() == BoundaryLine::Kind::Content) {
        receiver_->ReceiveText(begin, end);
        return;
    }
    if (line_.GetKind() != BoundaryLine::Kind::Undecided) return;
    const char* rest = line_.Classify(begin, end);
    if (line_.GetKind() != BoundaryLine::Kind::Content) return;
    PassHeldContent();
    if (rest != end) receiver_->ReceiveText(rest, end);
}

void MultipartBoundaryMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (epilogue_) {
        receiver_->ReceiveLineBreak(begin, end);
        return;
    }
    // A line still undecided at its break, such as an empty one, is settled by EndLine. If it is
    // content, it releases the break before it, so this line's break can take its place.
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

void MultipartBoundaryMaker::Finish(StreamOffset offset) {
    if (!epilogue_) {
        // The last line may lack a break. After a body ending in "x\n" this also passes on the
        // final break, which was still pending.
        if (line_.GetKind() == BoundaryLine::Kind::Undecided) {
            line_.EndLine();
            if (line_.GetKind() == BoundaryLine::Kind::Content) PassHeldContent();
        }
        if (line_.IsBoundary()) ReportBoundary(offset);
    }
    receiver_->Finish(offset);
}

LineReceiver& MultipartMaker::Connect(std::string_view boundary, MultipartReceiver& receiver) {
    receiver_ = &receiver;
    // boundaryMaker_ keeps the address of this object, so it must not move while connected.
    boundaryMaker_.Connect(boundary, *this);
    return boundaryMaker_;
}

void MultipartMaker::Start(StreamOffset offset) {
    inPart_ = false;
    receiver_->Start(offset);
    current_ = &GetIgnoreLineReceiver();
    current_->Start(offset);
}

void MultipartMaker::ReceiveText(const char* begin, const char* end) {
    current_->ReceiveText(begin, end);
}

void MultipartMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    current_->ReceiveLineBreak(begin, end);
}

void MultipartMaker::EndCurrent(StreamOffset offset) {
    current_->Finish(offset);
    // The preamble and epilogue are no parts, so they get no EndPart; a part left open at the end
    // of input does.
    if (inPart_) receiver_->EndPart(offset);
    inPart_ = false;
}

void MultipartMaker::ReceivePartBoundary(StreamOffset begin, StreamOffset end) {
    EndCurrent(begin);
    current_ = &receiver_->StartPart(end);
    current_->Start(end);
    inPart_ = true;
}

void MultipartMaker::ReceiveFinalBoundary(StreamOffset begin, StreamOffset end) {
    EndCurrent(begin);
    current_ = &GetIgnoreLineReceiver();
    current_->Start(end);
}

void MultipartMaker::Finish(StreamOffset offset) {
    EndCurrent(offset);
    receiver_->Finish(offset);
}
