#include "data/encodings/text_header_decoder.h"

#include <algorithm>

#include "data/pipeline/data_pipeline.h"
#include "foundation/base/character_class.h"

namespace {

bool IsHex(char c) { return GetAsciiHexDigitSet().Contains(c); }

char HexByte(char high, char low) {
    return static_cast<char>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

}  // namespace

QDecodingDataMaker::QDecodingDataMaker() : downstream_(&GetIgnoreDataReceiver()) {}

void QDecodingDataMaker::Start() {
    escapeLength_ = 0;
    downstream_->Start();
}

const char* QDecodingDataMaker::CompleteEscape(const char* begin, const char* end) {
    auto pass = [this] {
        downstream_->Receive(escape_, escape_ + escapeLength_);
        escapeLength_ = 0;
    };
    if (!IsHex(*begin)) {
        pass();
        return begin;
    }
    char byte;
    if (escapeLength_ == 2) {
        byte = HexByte(escape_[1], *begin);
        ++begin;
    } else if (end - begin == 1) {
        escape_[escapeLength_++] = *begin;
        return end;
    } else if (!IsHex(begin[1])) {
        pass();
        return begin;
    } else {
        byte = HexByte(begin[0], begin[1]);
        begin += 2;
    }
    escapeLength_ = 0;
    downstream_->Receive(&byte, &byte + 1);
    return begin;
}

void QDecodingDataMaker::Receive(const char* begin, const char* end) {
    if (begin == end) return;
    if (escapeLength_ != 0) begin = CompleteEscape(begin, end);
    if (begin == end) return;
    std::size_t cut = 0;
    if (end[-1] == '=') {
        cut = 1;
    } else if (end - begin >= 2 && end[-2] == '=' && IsHex(end[-1])) {
        cut = 2;
    }
    const char* decodeEnd = end - cut;
    char out[256];
    std::size_t used = 0;
    for (const char* at = begin; at != decodeEnd;) {
        if (*at == '=' && decodeEnd - at >= 3 && IsHex(at[1]) && IsHex(at[2])) {
            out[used++] = HexByte(at[1], at[2]);
            at += 3;
        } else {
            out[used++] = *at == '_' ? ' ' : *at;
            ++at;
        }
        if (used == sizeof out) {
            downstream_->Receive(out, out + used);
            used = 0;
        }
    }
    if (used != 0) downstream_->Receive(out, out + used);
    std::copy(decodeEnd, end, escape_);
    escapeLength_ = cut;
}

void QDecodingDataMaker::Finish() {
    if (escapeLength_ != 0) downstream_->Receive(escape_, escape_ + escapeLength_);
    escapeLength_ = 0;
    downstream_->Finish();
}

TextHeaderDecoder::TextHeaderDecoder() = default;

void TextHeaderDecoder::Start() {
    run_ = nullptr;
    state_ = State::Plain;
    heldLength_ = 0;
    receiver_->Start();
}

void TextHeaderDecoder::EmitPlain(const char* begin, const char* end) {
    if (begin == end) return;
    if (run_ == nullptr) {
        run_ = &receiver_->StartText();
        runIsPlain_ = true;
        run_->Start();
    }
    run_->Receive(begin, end);
}

void TextHeaderDecoder::ReleaseHeldAsPlain() {
    std::size_t length = heldLength_;
    heldLength_ = 0;
    EmitPlain(held_, held_ + length);
}

void TextHeaderDecoder::EndRun() {
    if (run_ != nullptr) run_->Finish();
    run_ = nullptr;
}

void TextHeaderDecoder::Receive(const char* begin, const char* end) {
    while (begin != end) begin = Step(begin, end);
}

// Consumes what belongs to the current state from [at, end) and returns the rest.
const char* TextHeaderDecoder::Step(const char* at, const char* end) {
    char c = *at;
    switch (state_) {
        case State::Plain: {
            const char* equals = std::find(at, end, '=');
            EmitPlain(at, equals);
            if (equals == end) return end;
            Hold('=');
            state_ = State::AfterEquals;
            return equals + 1;
        }
        case State::AfterEquals:
            if (c == '?') {
                Hold(c);
                state_ = State::Charset;
                return at + 1;
            }
            ReleaseHeldAsPlain();
            if (c == '=') {
                Hold(c);
                return at + 1;
            }
            state_ = State::Plain;
            return at;
        case State::Charset:
            Hold(c);
            if (c == '?') {
                state_ = State::Encoding;
            } else if (heldLength_ + 3 > kHeldCapacity) {
                ReleaseHeldAsPlain();
                state_ = State::Plain;
            }
            return at + 1;
        case State::Encoding:
            Hold(c);
            if (c == '?') {
                StartEncodedWord();
            } else if (heldLength_ == kHeldCapacity) {
                ReleaseHeldAsPlain();
                state_ = State::Plain;
            }
            return at + 1;
        case State::Encoded: {
            const char* question = std::find(at, end, '?');
            if (question != at) run_->Receive(at, question);
            if (question == end) return end;
            Hold('?');
            state_ = State::AfterQuestion;
            return question + 1;
        }
        case State::AfterQuestion:
            if (c == '=') {
                heldLength_ = 0;  // the "?=" that ends the word
                EndRun();
                state_ = State::AfterWord;
                return at + 1;
            }
            run_->Receive("?");  // the earlier "?" was encoded text
            if (c == '?') return at + 1;
            heldLength_ = 0;
            state_ = State::Encoded;
            return at;
        case State::AfterWord:
            if (c == ' ' || c == '\t') {
                if (heldLength_ == kHeldCapacity - 1) ReleaseHeldAsPlain();
                Hold(c);
                return at + 1;
            }
            if (c == '=' && (end - at == 1 || at[1] == '?')) {
                heldLength_ = 0;  // white space between encoded words disappears
                Hold('=');
                state_ = State::AfterEquals;
                return at + 1;
            }
            ReleaseHeldAsPlain();
            state_ = State::Plain;
            return at;
    }
    return end;
}

// The held bytes are "=?", a charset, "?", an encoding and "?".
void TextHeaderDecoder::StartEncodedWord() {
    std::string_view word(held_, heldLength_);
    std::size_t charsetEnd = word.find('?', 2);
    std::string_view charset = word.substr(2, charsetEnd - 2);
    std::string_view encoding = word.substr(charsetEnd + 1, word.size() - charsetEnd - 2);
    EndRun();
    DataReceiver* decoder = nullptr;
    try {
        if (encoding.size() != 1) throw UnknownTransferEncodingTag();
        switch (encoding[0]) {
            case 'B':
            case 'b':
                base64_.Connect(receiver_->StartCharsetText(charset));
                decoder = &base64Lines_;
                break;
            case 'Q':
            case 'q':
                q_.Connect(receiver_->StartCharsetText(charset));
                decoder = &q_;
                break;
            default:
                throw UnknownTransferEncodingTag();
        }
    } catch (const std::exception&) {
        ReleaseHeldAsPlain();
        state_ = State::Plain;
        return;
    }
    heldLength_ = 0;
    run_ = decoder;
    runIsPlain_ = false;
    state_ = State::Encoded;
    run_->Start();
}

void TextHeaderDecoder::Finish() {
    if (heldLength_ != 0) {
        if (run_ != nullptr && !runIsPlain_) {
            run_->Receive(held_, held_ + heldLength_);
            heldLength_ = 0;
        } else {
            ReleaseHeldAsPlain();
        }
    }
    EndRun();
    receiver_->Finish();
}
