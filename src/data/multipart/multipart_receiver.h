#pragma once
// The receivers of multipart bodies. A MultipartReceiver gets the parts of a body, each
// as a stream of lines on the receiver that StartPart returns (Start and Finish
// included). A MultipartBoundaryReceiver gets the body's content lines and the
// '--boundary' and '--boundary--' lines marked as such. Offsets as in LineReceiver.

#include "data/mime/line_receiver.h"

class MultipartReceiver {
public:
    virtual ~MultipartReceiver() = default;
    virtual void Start(StreamOffset offset) = 0;
    virtual LineReceiver& StartPart(StreamOffset offset) = 0;
    virtual void EndPart(StreamOffset offset) = 0;
    virtual void Finish(StreamOffset offset) = 0;
};

// Every operation does nothing by default.
class MultipartBoundaryReceiver {
public:
    virtual ~MultipartBoundaryReceiver() = default;
    virtual void Start(StreamOffset) {}
    virtual void ReceiveText(const char*, const char*) {}
    virtual void ReceiveLineBreak(StreamOffset, StreamOffset) {}
    // Content lines as a run, as in LineReceiver.
    virtual void ReceiveLines(const TextLine* first, const TextLine* last) {
        ReceiveOneByOne(*this, first, last);
    }
    // A part boundary line from the begin of the break before it to the end of the
    // break after it.
    virtual void ReceivePartBoundary(StreamOffset, StreamOffset) {}
    virtual void ReceiveFinalBoundary(StreamOffset, StreamOffset) {}
    virtual void Finish(StreamOffset) {}
};
