/*
 * Decodes base64 and quoted-printable lines as they arrive in pieces. Base64 text is decoded
 * through a small stack buffer. Quoted-printable text passes through escapes_, which holds an
 * unfinished escape, while blanks_ holds blanks that may turn out to end the line; a line break or
 * Finish settles both. SelectTransferDecoder connects these parts for a body's named encoding.
 */
#include "data/encodings/transfer_decoding.h"

#include "data/pipeline/data_pipeline.h"
#include "foundation/base/character_class.h"

namespace {

constexpr std::size_t kBase64PassSize = 80;

}  // namespace

Base64DecodingDataMaker::Base64DecodingDataMaker() : downstream_(&GetIgnoreDataReceiver()) {}

void Base64DecodingDataMaker::Start(StreamOffset) {
    // Discards the bits of an incomplete group left by an earlier stream.
    decoder_ = Base64Decoder();
    downstream_->Start();
}

void Base64DecodingDataMaker::ReceiveText(const char* begin, const char* end) {
    ConstByteRange input(begin, end);
    char pass[kBase64PassSize];
    while (!input.IsEmpty()) {
        ByteRange output(pass, pass + sizeof pass);
        decoder_.Filter(input, output);
        // A short piece may complete no byte; nothing is passed on then, and decoder_ keeps the
        // bits for the next piece.
        if (output.current != pass) downstream_->Receive(pass, output.current);
    }
}

void Base64DecodingDataMaker::Finish(StreamOffset) { downstream_->Finish(); }

constexpr std::string_view kCRLF = "\r\n";

QuotedPrintableLineMaker::QuotedPrintableLineMaker()
    : downstream_(&GetIgnoreLineReceiver()), lines_(kCRLF, GetIgnoreDataReceiver()) {
    // decodedText_ looks up downstream_ at each call, so a later Connect needs no change here.
    escapes_.Connect(decodedText_);
}

LineReceiver& QuotedPrintableLineMaker::SelectTransferDecoder(std::string_view name,
                                                              DataReceiver& downstream) {
    if (name == "base64") {
        base64_.Connect(downstream);
        return base64_;
    }
    // Both remaining routes end in lines_, which joins the lines for the downstream.
    lines_.Connect(downstream);
    if (name != "quoted-printable") return lines_;
    downstream_ = &lines_;
    return *this;
}

void QuotedPrintableLineMaker::Start(StreamOffset offset) {
    escapes_.DropHeld();
    blanks_.clear();
    downstream_->Start(offset);
}

void QuotedPrintableLineMaker::ReceiveText(const char* begin, const char* end) {
    const char* bodyEnd = end;
    while (bodyEnd != begin && GetAsciiBlankSet().Contains(bodyEnd[-1])) --bodyEnd;
    if (bodyEnd != begin) {
        // The blanks held so far were inside the line after all.
        escapes_.Receive(blanks_);
        blanks_.clear();
        escapes_.Receive(begin, bodyEnd);
    }
    // Blanks that end a piece wait to see whether the line ends after them.
    blanks_.append(bodyEnd, end);
}

void QuotedPrintableLineMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    blanks_.clear();
    // A line that ends in "=" continues on the next line (a soft line break).
    if (escapes_.Held() == "=") {
        escapes_.DropHeld();
        return;
    }
    // An escape cut short by the line end, such as "=4", is text and must go out before the break.
    escapes_.ReleaseHeld();
    downstream_->ReceiveLineBreak(begin, end);
}

void QuotedPrintableLineMaker::Finish(StreamOffset offset) {
    // The "=" of "last=" has no next line to join, so it goes out as text, before the downstream
    // finishes.
    escapes_.ReleaseHeld();
    blanks_.clear();
    downstream_->Finish(offset);
}
