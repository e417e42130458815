/*
 * Wraps parts in boundary lines and passes their lines through a check for that same boundary on
 * the way to the output. A match draws a new boundary and then throws. Lines already written carry
 * the old one, so the owner must read the boundary again and restart the body.
 */
#include "data/multipart/multipart_writer.h"

#include <algorithm>
#include <string>

MultipartWriter::MultipartWriter(RandomSource source)
    : source_(source), output_(&GetIgnoreLineReceiver()) {
    NewBoundary();
}

void MultipartWriter::NewBoundary() {
    std::string boundary = MakeBoundary(kLineCapacity - 2, "", RandomSuffix::Added, source_);
    line_[0] = line_[1] = '-';
    std::copy(boundary.begin(), boundary.end(), line_ + 2);
    lineLength_ = 2 + boundary.size();
}

void MultipartWriter::Start(StreamOffset offset) { output_->Start(offset); }

LineReceiver& MultipartWriter::StartPart(StreamOffset offset) {
    output_->ReceiveLineBreak(offset, offset);
    output_->ReceiveText(DashLine());
    output_->ReceiveLineBreak(offset, offset);
    // Connected again for each part, because the boundary may have changed since the last one.
    partChecker_.Connect(GetBoundary(), validator_);
    return partChecker_;
}

void MultipartWriter::Finish(StreamOffset offset) {
    output_->ReceiveLineBreak(offset, offset);
    output_->ReceiveText(DashLine());
    output_->ReceiveText("--");
    output_->ReceiveLineBreak(offset, offset);
    output_->Finish(offset);
}

void MultipartWriter::PartValidator::ReceiveText(const char* begin, const char* end) {
    // A break hidden in text could start a boundary line that the checker does not see as a line.
    if (std::any_of(begin, end, [](char c) { return c == '\r' || c == '\n'; })) {
        throw LineContainsLineBreak();
    }
    writer_.output_->ReceiveText(begin, end);
}

void MultipartWriter::PartValidator::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    writer_.output_->ReceiveLineBreak(begin, end);
}

void MultipartWriter::PartValidator::Refuse() {
    writer_.NewBoundary();
    throw PartContainsPartBoundary();
}
