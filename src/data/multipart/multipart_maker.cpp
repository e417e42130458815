/*
 * Routes content lines to one current receiver, which is the ignoring one before the first part
 * and after the final boundary and the one from StartPart in between; each boundary finishes the
 * current receiver at the break before it and starts the next at the byte after it.
 */
#include "data/multipart/multipart_maker.h"

namespace {
MultipartBoundaryReceiver& NoBoundaryReceiver() {
    static MultipartBoundaryReceiver receiver;
    return receiver;
}
}  // namespace

MultipartBoundaryMaker::MultipartBoundaryMaker() { Connect("", NoBoundaryReceiver()); }

LineReceiver& MultipartMaker::Connect(std::string_view boundary, MultipartReceiver& receiver) {
    receiver_ = &receiver;
    boundaryMaker_.Connect(boundary, *this);
    return boundaryMaker_;
}

void MultipartMaker::Start(StreamOffset offset) {
    inPart_ = false;
    receiver_->Start(offset);
    current_ = &GetIgnoreLineReceiver();
    current_->Start(offset);
}

void MultipartMaker::EndCurrent(StreamOffset offset) {
    current_->Finish(offset);
    // The preamble and epilogue are finished too, but only a part is reported as ended.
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
