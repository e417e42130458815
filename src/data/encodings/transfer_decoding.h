#pragma once
// Decoders of MIME body transfer encodings, as line receivers. Base64DecodingDataMaker
// decodes base64 lines into bytes for a DataReceiver (line breaks and bytes outside the
// alphabet skipped, bits of an incomplete last group dropped). QuotedPrintableLineMaker
// decodes quoted-printable lines into lines: "=XY" escapes become bytes, white space at
// line ends disappears, and a line ending in "=" joins the next (a soft line break);
// malformed escapes pass unchanged. Downstream receivers are not owned; Start resets.

#include <cstddef>
#include <string_view>

#include "data/codecs/base64_codec.h"
#include "data/mime/line_flattener.h"
#include "data/mime/line_receiver.h"

class Base64DecodingDataMaker : public LineReceiver {
public:
    Base64DecodingDataMaker();
    explicit Base64DecodingDataMaker(DataReceiver& downstream) : downstream_(&downstream) {}
    void Connect(DataReceiver& downstream) { downstream_ = &downstream; }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset, StreamOffset) override {}
    void Finish(StreamOffset offset) override;

private:
    DataReceiver* downstream_;
    Base64Decoder decoder_;
};

class QuotedPrintableLineMaker : public LineReceiver {
public:
    QuotedPrintableLineMaker();
    explicit QuotedPrintableLineMaker(LineReceiver& downstream) : QuotedPrintableLineMaker() {
        downstream_ = &downstream;
    }
    void Connect(LineReceiver& downstream) { downstream_ = &downstream; }

    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override;
    void ReceiveText(const char* begin, const char* end) override;
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
    void Finish(StreamOffset offset) override;

    // The receiver into which a body's lines are fed so that its bytes, decoded by the
    // transfer encoding of this (lower-case) name, reach the downstream: "base64",
    // "quoted-printable" (lines joined by CR LF), or any other name for lines joined
    // unchanged by CR LF. Uses this object's decoders.
    LineReceiver& SelectTransferDecoder(std::string_view name, DataReceiver& downstream);

private:
    static constexpr std::size_t kEscapeCapacity = 3;
    static constexpr std::size_t kBlankCapacity = 80;

    const char* CompleteEscape(const char* begin, const char* end);
    void Decode(const char* begin, const char* end);
    void PassEscape();

    LineReceiver* downstream_;
    char escape_[kEscapeCapacity];  // "=" or "=X" cut off at the end of a piece
    std::size_t escapeLength_ = 0;
    char blanks_[kBlankCapacity];  // spaces and TABs that ended the last piece
    std::size_t blankLength_ = 0;
    Base64DecodingDataMaker base64_;
    LineFlattener lines_;
};
