#include "data/encodings/transfer_decoding.h"

#include <algorithm>

#include "data/pipeline/data_pipeline.h"
#include "foundation/base/character_class.h"

namespace {

constexpr std::size_t kBase64PassSize = 80;

bool IsHex(char c) { return GetAsciiHexDigitSet().Contains(c); }

char HexByte(char high, char low) {
    return static_cast<char>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

}  // namespace

Base64DecodingDataMaker::Base64DecodingDataMaker() : downstream_(&GetIgnoreDataReceiver()) {}

void Base64DecodingDataMaker::Start(StreamOffset) {
    decoder_ = Base64Decoder();
    downstream_->Start();
}

void Base64DecodingDataMaker::ReceiveText(const char* begin, const char* end) {
    ConstByteRange input(begin, end);
    char pass[kBase64PassSize];
    while (!input.IsEmpty()) {
        ByteRange output(pass, pass + sizeof pass);
        decoder_.Filter(input, output);
        if (output.current != pass) downstream_->Receive(pass, output.current);
    }
}

void Base64DecodingDataMaker::Finish(StreamOffset) { downstream_->Finish(); }

constexpr std::string_view kCRLF = "\r\n";

QuotedPrintableLineMaker::QuotedPrintableLineMaker()
    : downstream_(&GetIgnoreLineReceiver()), lines_(kCRLF, GetIgnoreDataReceiver()) {}

LineReceiver& QuotedPrintableLineMaker::SelectTransferDecoder(std::string_view name,
                                                              DataReceiver& downstream) {
    if (name == "base64") {
        base64_.Connect(downstream);
        return base64_;
    }
    lines_.Connect(downstream);
    if (name != "quoted-printable") return lines_;
    downstream_ = &lines_;
    return *this;
}

void QuotedPrintableLineMaker::Start(StreamOffset offset) {
    escapeLength_ = 0;
    blankLength_ = 0;
    downstream_->Start(offset);
}

void QuotedPrintableLineMaker::PassEscape() {
    if (escapeLength_ != 0) downstream_->ReceiveText(escape_, escape_ + escapeLength_);
    escapeLength_ = 0;
}

void QuotedPrintableLineMaker::ReceiveText(const char* begin, const char* end) {
    const char* bodyEnd = end;
    while (bodyEnd != begin && GetAsciiBlankSet().Contains(bodyEnd[-1])) --bodyEnd;
    if (bodyEnd != begin) {
        if (blankLength_ != 0) {
            PassEscape();
            downstream_->ReceiveText(blanks_, blanks_ + blankLength_);
            blankLength_ = 0;
        } else if (escapeLength_ != 0) {
            begin = CompleteEscape(begin, bodyEnd);
        }
        if (begin != bodyEnd) {
            std::size_t length = static_cast<std::size_t>(bodyEnd - begin);
            std::size_t cut = 0;
            if (bodyEnd[-1] == '=') {
                cut = 1;
            } else if (length >= 2 && bodyEnd[-2] == '=' && IsHex(bodyEnd[-1])) {
                cut = 2;
            }
            std::copy(bodyEnd - cut, bodyEnd, escape_);
            escapeLength_ = cut;
            Decode(begin, bodyEnd - cut);
        }
    }
    std::size_t room = kBlankCapacity - blankLength_;
    std::size_t count = std::min(room, static_cast<std::size_t>(end - bodyEnd));
    std::copy(bodyEnd, bodyEnd + count, blanks_ + blankLength_);
    blankLength_ += count;
}

const char* QuotedPrintableLineMaker::CompleteEscape(const char* begin, const char* end) {
    if (!IsHex(*begin)) {
        PassEscape();
        return begin;
    }
    if (escapeLength_ == 2) {
        char byte = HexByte(escape_[1], *begin);
        escapeLength_ = 0;
        downstream_->ReceiveText(&byte, &byte + 1);
        return begin + 1;
    }
    if (end - begin == 1) {
        escape_[escapeLength_++] = *begin;
        return end;
    }
    if (!IsHex(begin[1])) {
        PassEscape();
        return begin;
    }
    char byte = HexByte(begin[0], begin[1]);
    escapeLength_ = 0;
    downstream_->ReceiveText(&byte, &byte + 1);
    return begin + 2;
}

void QuotedPrintableLineMaker::Decode(const char* begin, const char* end) {
    const char* run = begin;
    for (const char* at = begin; at != end;) {
        if (*at == '=' && end - at >= 3 && IsHex(at[1]) && IsHex(at[2])) {
            if (run != at) downstream_->ReceiveText(run, at);
            char byte = HexByte(at[1], at[2]);
            downstream_->ReceiveText(&byte, &byte + 1);
            at += 3;
            run = at;
        } else {
            ++at;
        }
    }
    if (run != end) downstream_->ReceiveText(run, end);
}

void QuotedPrintableLineMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    blankLength_ = 0;
    // A line that ends in "=" continues on the next line (a soft line break).
    if (escapeLength_ == 1) {
        escapeLength_ = 0;
        return;
    }
    PassEscape();
    downstream_->ReceiveLineBreak(begin, end);
}

void QuotedPrintableLineMaker::Finish(StreamOffset offset) {
    PassEscape();
    blankLength_ = 0;
    downstream_->Finish(offset);
}
