#pragma once
// MultipartSplitter cuts a multipart body into its parts for one per-part LineReceiver
// (the same receiver for every part, each part its own Start ... Finish). The preamble
// and epilogue are dropped; a part starts at the byte after its boundary line and ends
// at the start of the break before the next one; a body without a boundary line has no
// parts. The part receiver is not owned; Start resets the splitter.

#include <string_view>

#include "data/multipart/multipart_maker.h"

class MultipartSplitter : public mime_internal::BoundaryMarker<MultipartMaker> {
public:
    MultipartSplitter() { Init(GetIgnoreLineReceiver(), ""); }
    MultipartSplitter(LineReceiver& partReceiver, std::string_view boundary) {
        Init(partReceiver, boundary);
    }
    MultipartSplitter(const MultipartSplitter&) = delete;
    MultipartSplitter& operator=(const MultipartSplitter&) = delete;

    void Init(LineReceiver& partReceiver, std::string_view boundary);

private:
    // Hands every part to the one part receiver.
    class OnePartReceiver : public MultipartReceiver {
    public:
        void Start(StreamOffset) override {}
        LineReceiver& StartPart(StreamOffset) override { return *part; }
        void EndPart(StreamOffset) override {}
        void Finish(StreamOffset) override {}
        LineReceiver* part = nullptr;
    };

    OnePartReceiver parts_;
    MultipartMaker maker_;
};
