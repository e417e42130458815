/*
 * Splits a header value into tokens with a small state machine. Receive hands the remaining bytes
 * to the scanner for the current state, and each scanner returns where it stopped. ScanBetween
 * opens tokens through the StructuredFieldReceiver, whose returned DataReceiver is kept in token_
 * until CloseToken finishes it. State, escape flag and comment depth are members, so a value may
 * be cut at any byte.
 */
#include "data/mime/structured_field.h"

#include "data/pipeline/data_pipeline.h"

namespace {

// The RFC 822 specials other than the openers '"', '(' and '['.
constexpr CharacterClass kSpecials =
    CharacterClass().Add({')', '<', '>', '@', ',', ';', ':', '\\', '.', ']'});

// Bytes 33 to 255 except all RFC 822 specials.
constexpr CharacterClass kAtomBytes = [] {
    CharacterClass atoms;
    for (unsigned c = 33; c < 256; ++c) {
        if (!kSpecials.Contains(static_cast<unsigned char>(c)) && c != '"' && c != '(' &&
            c != '[') {
            atoms.AddRange(c, c);
        }
    }
    return atoms;
}();

// One shared instance is enough, since the base receiver drops its tokens and keeps nothing of a
// value.
StructuredFieldReceiver& NoFieldReceiver() {
    static StructuredFieldReceiver receiver;
    return receiver;
}

}  // namespace

void StructuredFieldReceiver::ReceiveSpecial(char) {}
DataReceiver& StructuredFieldReceiver::StartAtom() { return GetIgnoreDataReceiver(); }
DataReceiver& StructuredFieldReceiver::StartDomainLiteral() { return GetIgnoreDataReceiver(); }
DataReceiver& StructuredFieldReceiver::StartComment() { return GetIgnoreDataReceiver(); }

StructuredFieldMaker::StructuredFieldMaker() : StructuredFieldMaker(NoFieldReceiver()) {}

StructuredFieldMaker::StructuredFieldMaker(StructuredFieldReceiver& receiver)
    : receiver_(&receiver), token_(&GetIgnoreDataReceiver()) {}

// Resets everything a previous value may have left behind, including one abandoned when
// InvalidMIMEData was thrown midway.
void StructuredFieldMaker::Start() {
    token_ = &GetIgnoreDataReceiver();
    state_ = State::Between;
    escaped_ = false;
    depth_ = 0;
    receiver_->Start();
}

// A scanner may return without consuming a byte, but only after changing state, so the loop always
// moves on.
void StructuredFieldMaker::Receive(const char* begin, const char* end) {
    while (begin != end) {
        switch (state_) {
            case State::Between:
                begin = ScanBetween(begin);
                break;
            case State::Atom:
                begin = ScanAtom(begin, end);
                break;
            case State::QuotedString:
                begin = ScanDelimited(begin, end, '"');
                break;
            case State::DomainLiteral:
                begin = ScanDelimited(begin, end, ']');
                break;
            case State::Comment:
                begin = ScanComment(begin, end);
                break;
        }
    }
}

// Ends a token still open at the end of the value. Between tokens, token_ is the ignoring
// receiver, so closing it again reaches nobody.
void StructuredFieldMaker::Finish() {
    CloseToken();
    receiver_->Finish();
}

void StructuredFieldMaker::OpenToken(DataReceiver& token, State state) {
    token_ = &token;
    state_ = state;
    token_->Start();
}

void StructuredFieldMaker::CloseToken() {
    token_->Finish();
    token_ = &GetIgnoreDataReceiver();
    state_ = State::Between;
    escaped_ = false;
}

const char* StructuredFieldMaker::ScanBetween(const char* begin) {
    char c = *begin;
    if (c == ' ' || c == '\t') return begin + 1;
    // Tested before the openers, so a quote or bracket listed in ExtraSpecials is reported as a
    // special and opens nothing.
    if (kSpecials.Contains(c) || receiver_->ExtraSpecials().Contains(c)) {
        receiver_->ReceiveSpecial(c);
        return begin + 1;
    }
    switch (c) {
        case '"':
            OpenToken(receiver_->StartQuotedString(), State::QuotedString);
            return begin + 1;
        case '[':
            OpenToken(receiver_->StartDomainLiteral(), State::DomainLiteral);
            return begin + 1;
        case '(':
            depth_ = 1;
            OpenToken(receiver_->StartComment(), State::Comment);
            return begin + 1;
    }
    if (!kAtomBytes.Contains(c)) throw InvalidMIMEData();
    OpenToken(receiver_->StartAtom(), State::Atom);
    // The byte is not consumed, as it is the atom's first content. It is an atom byte and no extra
    // special, so ScanAtom takes at least this one.
    return begin;
}

const char* StructuredFieldMaker::ScanAtom(const char* begin, const char* end) {
    const CharacterClass& extras = receiver_->ExtraSpecials();
    const char* run = begin;
    while (run != end && kAtomBytes.Contains(*run) && !extras.Contains(*run)) ++run;
    token_->Receive(begin, run);
    // Reaching the end of the piece leaves the atom open, so "te" and "xt" still form one atom.
    // The byte that ends an atom is left for ScanBetween.
    if (run != end) CloseToken();
    return run;
}

const char* StructuredFieldMaker::ScanDelimited(const char* begin, const char* end, char close) {
    // The backslash may have been the last byte of the previous piece. The byte after it is
    // content whatever it is, even the closing delimiter.
    if (escaped_) {
        escaped_ = false;
        token_->Receive(begin, begin + 1);
        return begin + 1;
    }
    const char* run = begin;
    while (run != end && *run != close && *run != '\\') ++run;
    // The run can be empty, as for "\"\"", so token receivers must accept an empty range.
    token_->Receive(begin, run);
    if (run == end) return end;
    if (*run == '\\') {
        escaped_ = true;
    } else {
        CloseToken();
    }
    return run + 1;
}

const char* StructuredFieldMaker::ScanComment(const char* begin, const char* end) {
    if (escaped_) {
        escaped_ = false;
        token_->Receive(begin, begin + 1);
        return begin + 1;
    }
    const char* run = begin;
    // Inner parentheses are content and only move the depth: "(a (b) c)" goes 1, 2, 1, 0 and
    // yields "a (b) c". An escaped parenthesis is taken above and does not count.
    for (; run != end; ++run) {
        if (*run == '\\') break;
        if (*run == '(') ++depth_;
        if (*run == ')' && --depth_ == 0) break;
    }
    token_->Receive(begin, run);
    if (run == end) return end;
    if (*run == '\\') {
        escaped_ = true;
    } else {
        CloseToken();
    }
    return run + 1;
}
