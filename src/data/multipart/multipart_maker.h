#pragma once
// MultipartBoundaryMaker marks the boundary lines of a multipart body for a
// MultipartBoundaryReceiver; MultipartMaker turns those marks into the parts of a
// MultipartReceiver. A line that begins with '--boundary--' is a final boundary, one
// that begins with '--boundary' a part boundary (bytes after it are ignored), any other
// line content; the break before a boundary line belongs to it. After the final
// boundary lines are not compared. Receivers are not owned; Start resets; nothing throws.

#include <string_view>

#include "data/mime/line_receiver.h"
#include "data/multipart/internal/boundary_marker.h"
#include "data/multipart/multipart_receiver.h"

class MultipartBoundaryMaker : public mime_internal::BoundaryMarker<MultipartBoundaryReceiver> {
public:
    MultipartBoundaryMaker();
    MultipartBoundaryMaker(std::string_view boundary, MultipartBoundaryReceiver& receiver) {
        Connect(boundary, receiver);
    }
};

class MultipartMaker final : public MultipartBoundaryReceiver {
public:
    MultipartMaker() = default;
    MultipartMaker(const MultipartMaker&) = delete;
    MultipartMaker& operator=(const MultipartMaker&) = delete;

    // Returns the LineReceiver into which the body is fed.
    LineReceiver& Connect(std::string_view boundary, MultipartReceiver& receiver);

    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override {
        current_->ReceiveText(begin, end);
    }
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
        current_->ReceiveLineBreak(begin, end);
    }
    void ReceiveLines(const TextLine* first, const TextLine* last) override {
        current_->ReceiveLines(first, last);
    }
    void ReceivePartBoundary(StreamOffset begin, StreamOffset end) override;
    void ReceiveFinalBoundary(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

private:
    void EndCurrent(StreamOffset offset);

    MultipartReceiver* receiver_ = nullptr;
    MultipartBoundaryMaker boundaryMaker_;
    LineReceiver* current_ = &GetIgnoreLineReceiver();
    bool inPart_ = false;
};
