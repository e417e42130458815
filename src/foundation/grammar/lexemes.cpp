/*
 * Reads tokens out of a stream that arrives in pieces of arbitrary size. Start clears what a
 * lexeme gathered for its previous token, and Receive advances input.current over the bytes that
 * belong to it. If a foreign byte stops it, the token is complete and has been reported; if the
 * piece runs out, the state is kept for the next Receive, or for Finish when the stream ends
 * there.
 */
#include "foundation/grammar/lexemes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::uint32_t Offset(std::uint32_t current, const char* from, const char* to) {
    return current + static_cast<std::uint32_t>(to - from);
}

}  // namespace

void NumeralLexeme::Start(std::uint32_t) {
    value_ = 0;
    overflow_ = false;
}

void NumeralLexeme::Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) {
    const char* first = input.current;
    for (; !input.IsEmpty(); ++input.current) {
        char byte = *input.current;
        if (!GetAsciiDigitSet().Contains(byte)) {
            // The byte that ends the number stays in the input, where the lexer starts the next
            // token with it.
            Finish(start, Offset(current, first, input.current));
            return;
        }
        std::uint64_t digit = static_cast<std::uint64_t>(byte - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap. With value_ at
        // 1844674407370955161 a digit 5 passes and gives 2^64 - 1, while a 6 lowers the bound to
        // 1844674407370955160 and overflows. Later digits may still change value_, but the flag
        // stays set and Finish then ignores the value.
        if (value_ <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            value_ = value_ * 10 + digit;
        } else {
            overflow_ = true;
        }
    }
}

void NumeralLexeme::Finish(std::uint32_t start, std::uint32_t end) {
    if (overflow_) {
        acceptor_.AcceptNumeralOverflow(start, end);
    } else {
        acceptor_.AcceptNumeral(start, end, value_);
    }
}

void CharacterLexeme::Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) {
    // If the byte was the last of its piece, the lexer offers the next piece to this lexeme first;
    // current is then past start, and nothing is taken.
    if (start != current) return;
    char byte = *input.current++;
    acceptor_.AcceptCharacter(current, current + 1, byte);
}

void IgnoredTextLexeme::Receive(std::uint32_t, std::uint32_t, ConstByteRange& input) {
    while (!input.IsEmpty() && set_.Contains(*input.current)) ++input.current;
}

void TextLexeme::Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) {
    const char* first = input.current;
    while (!input.IsEmpty() && set_.Contains(*input.current)) ++input.current;
    // The piece is empty when the text ended exactly at the edge of the previous one.
    acceptor_.AcceptText(start, current, first, input.current);
    if (!input.IsEmpty()) acceptor_.AcceptTextEnd(start, Offset(current, first, input.current));
}

void TextLexeme::Finish(std::uint32_t start, std::uint32_t end) {
    acceptor_.AcceptTextEnd(start, end);
}

void WordLexeme::Start(std::uint32_t) { bufferCurrent_ = bufferBegin_; }

void WordLexeme::Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) {
    const char* first = input.current;
    while (!input.IsEmpty() && set_.Contains(*input.current)) ++input.current;
    bool ended = !input.IsEmpty();
    std::uint32_t end = Offset(current, first, input.current);
    if (ended && filter_ == nullptr && bufferCurrent_ == bufferBegin_) {
        acceptor_.AcceptWord(start, end, first, input.current);
        return;
    }
    ConstByteRange word(first, input.current);
    ByteRange room(bufferCurrent_, bufferEnd_);
    if (filter_ != nullptr) {
        filter_->Filter(word, room);
    } else {
        // Bytes that do not fit are dropped; the buffer is then full, which Report takes as
        // overlong.
        std::size_t count = std::min(word.Size(), room.Size());
        if (count > 0) std::memcpy(room.current, word.current, count);
        room.current += count;
    }
    // Remembering how far the buffer is filled lets the word's next piece follow on.
    bufferCurrent_ = room.current;
    if (ended) Report(start, end);
}

void WordLexeme::Finish(std::uint32_t start, std::uint32_t end) { Report(start, end); }

void WordLexeme::Report(std::uint32_t start, std::uint32_t end) {
    // A full buffer may hold a word that was cut short, so an exact fit is refused too: in 4 bytes
    // "jun" is a word and "june" is overlong.
    if (bufferCurrent_ < bufferEnd_) {
        acceptor_.AcceptWord(start, end, bufferBegin_, bufferCurrent_);
    } else {
        acceptor_.AcceptOverlongWord(start, end);
    }
}

void TimeNumeralLexeme::Start(std::uint32_t) {
    value_ = 0;
    count_ = 0;
}

void TimeNumeralLexeme::Receive(std::uint32_t, std::uint32_t, ConstByteRange& input) {
    for (; !input.IsEmpty(); ++input.current) {
        char byte = *input.current;
        if (!GetAsciiDigitSet().Contains(byte)) {
            Report();
            return;
        }
        ++count_;
        // This can wrap in a long numeral, but a value is reported only for one to four digits,
        // where it is at most 9999.
        value_ = value_ * 10 + static_cast<std::uint32_t>(byte - '0');
    }
}

void TimeNumeralLexeme::Finish(std::uint32_t, std::uint32_t) { Report(); }

void TimeNumeralLexeme::Report() {
    switch (count_) {
        case 1:
            acceptor_.AcceptOneDigitNumeral(value_);
            break;
        case 2:
            acceptor_.AcceptTwoDigitNumeral(value_);
            break;
        case 3:
            acceptor_.AcceptThreeDigitNumeral(value_);
            break;
        case 4:
            acceptor_.AcceptFourDigitNumeral(value_);
            break;
        default:
            acceptor_.AcceptLongNumeral();
            break;
    }
}

void FloatingPointNumeralLexeme::Start(std::uint32_t) {
    value_ = 0;
    scale_ = 1;
    inFraction_ = false;
}

void FloatingPointNumeralLexeme::Receive(std::uint32_t, std::uint32_t, ConstByteRange& input) {
    for (; !input.IsEmpty(); ++input.current) {
        char byte = *input.current;
        if (byte == '.' && !inFraction_) {
            inFraction_ = true;
            scale_ = 1;
        } else if (!GetAsciiDigitSet().Contains(byte)) {
            // A second "." also lands here and is left in the input to begin the next number.
            acceptor_.AcceptNumber(value_);
            return;
        } else if (inFraction_) {
            // For ".25" this adds 0.1 * 2 and then 0.01 * 5.
            scale_ /= 10;
            value_ += scale_ * (byte - '0');
        } else {
            value_ = value_ * 10 + (byte - '0');
        }
    }
}

void FloatingPointNumeralLexeme::Finish(std::uint32_t, std::uint32_t) {
    acceptor_.AcceptNumber(value_);
}
