/*
 * Splits header text into plain runs and encoded words with a state machine that works across any
 * cut of the input. Receive calls Step until the piece is used up. Bytes that may open or end a
 * word, and blanks after a word, wait in held_ until a later byte decides whether they are dropped
 * or released as text. run_ is the receiver of the open run, null between runs; a decoded run is
 * open only in the Encoded and AfterQuestion states. Connect must come before Start.
 */
#include "data/encodings/text_header_decoder.h"

#include <algorithm>

TextHeaderDecoder::TextHeaderDecoder() = default;

void TextHeaderDecoder::Start() {
    run_ = nullptr;
    state_ = State::Plain;
    heldLength_ = 0;
    receiver_->Start();
}

void TextHeaderDecoder::EmitPlain(const char* begin, const char* end) {
    if (begin == end) return;
    // Adjoining plain pieces share one run: released bytes and the text after them reach the same
    // receiver.
    if (run_ == nullptr) {
        run_ = &receiver_->StartText();
        runIsPlain_ = true;
        run_->Start();
    }
    run_->Receive(begin, end);
}

void TextHeaderDecoder::ReleaseHeldAsPlain() {
    std::size_t length = heldLength_;
    // Cleared before emitting, so a receiver that throws leaves nothing held.
    heldLength_ = 0;
    EmitPlain(held_, held_ + length);
}

void TextHeaderDecoder::EndRun() {
    if (run_ != nullptr) run_->Finish();
    run_ = nullptr;
}

// A step may return `at` itself, but only after switching to a state that consumes that byte, so
// the loop ends.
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
                // White space between encoded words disappears: only "=" stays held.
                heldLength_ = 0;
                Hold('=');
                Hold(c);
                state_ = State::Charset;
                return at + 1;
            }
            // The held "=" began no word. In "==?" the first "=" becomes text here and the second
            // may still open a word.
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
                // Room must remain for "?", a letter and "?": with 80 charset characters 82 bytes
                // are held and the opening ends exactly at 85. One character more makes it plain
                // text.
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
                // One place stays free for a following "=": when 84 blanks are held, the next
                // blank releases them first.
                if (heldLength_ == kHeldCapacity - 1) ReleaseHeldAsPlain();
                Hold(c);
                return at + 1;
            }
            if (c == '=') {
                // Held behind the blanks until the next byte tells whether a word begins.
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
    // For "=?a?Q?" charsetEnd is 3, so the charset is the one byte at 2 and the encoding the one
    // byte at 4.
    std::size_t charsetEnd = word.find('?', 2);
    std::string_view charset = word.substr(2, charsetEnd - 2);
    std::string_view encoding = word.substr(charsetEnd + 1, word.size() - charsetEnd - 2);
    // The open run ends before the next receiver is asked for, since a receiver may reuse one
    // object for its runs.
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
        // Also reached when StartCharsetText throws. The held opening starts a new plain run, as
        // EndRun has closed the earlier one.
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
            // With a decoded run open, the held byte is the "?" of AfterQuestion; no "=" followed,
            // so it is encoded text.
            run_->Receive(held_, held_ + heldLength_);
            heldLength_ = 0;
        } else {
            ReleaseHeldAsPlain();
        }
    }
    EndRun();
    receiver_->Finish();
}
