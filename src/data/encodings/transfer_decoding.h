#pragma once
// Decoders of MIME body transfer encodings, as line receivers. Base64DecodingDataMaker
// decodes base64 lines into bytes for a DataReceiver (line breaks and bytes outside the
// alphabet skipped, bits of an incomplete last group dropped). QuotedPrintableLineMaker
// decodes quoted-printable lines into lines: "=XY" escapes become bytes, white space at
// line ends disappears (white space inside a line stays, however long), and a line
// ending in "=" joins the next (a soft line break); malformed escapes pass unchanged.
// Downstream receivers are not owned; Start resets.

#include <string>
#include <string_view>

#include "data/codecs/base64_codec.h"
#include "data/codecs/escape_decoder.h"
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
    QuotedPrintableLineMaker(const QuotedPrintableLineMaker&) = delete;
    QuotedPrintableLineMaker& operator=(const QuotedPrintableLineMaker&) = delete;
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
    // Hands decoded bytes on as text of the current line.
    class DecodedText : public DataReceiver {
    public:
        explicit DecodedText(const QuotedPrintableLineMaker& maker) : maker_(maker) {}
        using DataReceiver::Receive;
        void Start() override {}
        void Receive(const char* begin, const char* end) override {
            maker_.downstream_->ReceiveText(begin, end);
        }
        void Finish() override {}

    private:
        const QuotedPrintableLineMaker& maker_;
    };

    LineReceiver* downstream_;
    DecodedText decodedText_{*this};
    EscapeDecodingReceiver escapes_{kQuotedPrintableEscapes};
    std::string blanks_;  // spaces and TABs that ended the last pieces of the line
    Base64DecodingDataMaker base64_;
    LineFlattener lines_;
};
