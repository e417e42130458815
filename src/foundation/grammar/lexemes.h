#pragma once
// The lexemes of the small text languages, each recognising one kind of token and
// reporting it to its acceptor; and the acceptor interfaces. Lexemes are owned by their
// lexer and reused for every token of their kind; character sets, buffers, filters and
// acceptors are not owned and must outlive them. Lexemes throw nothing of their own.

#include <cstdint>

#include "foundation/base/character_class.h"
#include "foundation/grammar/lexer.h"
#include "foundation/pipeline/byte_pipeline.h"

class NumeralLexemeAcceptor {
public:
    virtual ~NumeralLexemeAcceptor() = default;
    virtual void AcceptNumeral(std::uint32_t start, std::uint32_t end, std::uint64_t value) = 0;
    virtual void AcceptNumeralOverflow(std::uint32_t start, std::uint32_t end) = 0;
};

class CharacterLexemeAcceptor {
public:
    virtual ~CharacterLexemeAcceptor() = default;
    virtual void AcceptCharacter(std::uint32_t start, std::uint32_t end, char byte) = 0;
};

class TextLexemeAcceptor {
public:
    virtual ~TextLexemeAcceptor() = default;
    virtual void AcceptText(std::uint32_t start, std::uint32_t current, const char* begin,
                            const char* end) = 0;
    virtual void AcceptTextEnd(std::uint32_t /*start*/, std::uint32_t /*end*/) {}
};

class WordLexemeAcceptor {
public:
    virtual ~WordLexemeAcceptor() = default;
    virtual void AcceptWord(std::uint32_t start, std::uint32_t end, const char* begin,
                            const char* finish) = 0;
    virtual void AcceptOverlongWord(std::uint32_t start, std::uint32_t end) = 0;
};

class TimeNumeralLexemeAcceptor {
public:
    virtual ~TimeNumeralLexemeAcceptor() = default;
    virtual void AcceptOneDigitNumeral(std::uint32_t value) = 0;
    virtual void AcceptTwoDigitNumeral(std::uint32_t value) = 0;
    virtual void AcceptThreeDigitNumeral(std::uint32_t value) = 0;
    virtual void AcceptFourDigitNumeral(std::uint32_t value) = 0;
    virtual void AcceptLongNumeral() = 0;
};

class FloatingPointNumeralLexemeAcceptor {
public:
    virtual ~FloatingPointNumeralLexemeAcceptor() = default;
    virtual void AcceptNumber(double value) = 0;
};

// Decimal digits as an unsigned 64-bit value; a value past 2^64 - 1 is reported as
// overflow.
class NumeralLexeme : public Lexeme {
public:
    explicit NumeralLexeme(NumeralLexemeAcceptor& acceptor) : acceptor_(acceptor) {}
    void Start(std::uint32_t start) override;
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t start, std::uint32_t end) override;

private:
    NumeralLexemeAcceptor& acceptor_;
    std::uint64_t value_ = 0;
    bool overflow_ = false;
};

// Exactly one byte, reported at once.
class CharacterLexeme : public Lexeme {
public:
    explicit CharacterLexeme(CharacterLexemeAcceptor& acceptor) : acceptor_(acceptor) {}
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t, std::uint32_t) override {}

private:
    CharacterLexemeAcceptor& acceptor_;
};

// Bytes of its set, reported to nobody (white space between tokens).
class IgnoredTextLexeme : public Lexeme {
public:
    explicit IgnoredTextLexeme(const CharacterClass& set) : set_(set) {}
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t, std::uint32_t) override {}

private:
    const CharacterClass& set_;
};

// Bytes of its set, reported piece by piece as they arrive, then the end of the text.
class TextLexeme : public Lexeme {
public:
    TextLexeme(const CharacterClass& set, TextLexemeAcceptor& acceptor)
        : set_(set), acceptor_(acceptor) {}
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t start, std::uint32_t end) override;

private:
    const CharacterClass& set_;
    TextLexemeAcceptor& acceptor_;
};

// Bytes of its set, collected in a caller's buffer (through the filter when one is
// given) and reported whole. A word that fills the buffer is overlong: a 4-byte buffer
// takes words of at most 3 bytes.
class WordLexeme : public Lexeme {
public:
    WordLexeme(const CharacterClass& set, char* bufferBegin, char* bufferEnd, DataFilter* filter,
               WordLexemeAcceptor& acceptor)
        : set_(set),
          bufferBegin_(bufferBegin),
          bufferCurrent_(bufferBegin),
          bufferEnd_(bufferEnd),
          filter_(filter),
          acceptor_(acceptor) {}
    void Start(std::uint32_t start) override;
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t start, std::uint32_t end) override;

private:
    void Report(std::uint32_t start, std::uint32_t end);

    const CharacterClass& set_;
    char* bufferBegin_;
    char* bufferCurrent_;
    char* bufferEnd_;
    DataFilter* filter_;
    WordLexemeAcceptor& acceptor_;
};

// Decimal digits reported by their count (one to four, or "long" for any other count),
// with the value in 32-bit arithmetic. Leading zeros count: "06" has two digits.
class TimeNumeralLexeme : public Lexeme {
public:
    explicit TimeNumeralLexeme(TimeNumeralLexemeAcceptor& acceptor) : acceptor_(acceptor) {}
    void Start(std::uint32_t start) override;
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t start, std::uint32_t end) override;

private:
    void Report();

    TimeNumeralLexemeAcceptor& acceptor_;
    std::uint32_t value_ = 0;
    std::uint32_t count_ = 0;
};

// Digits, one optional ".", digits: "." alone is 0, and "1.2.3" is the numbers 1.2
// and 0.3.
class FloatingPointNumeralLexeme : public Lexeme {
public:
    explicit FloatingPointNumeralLexeme(FloatingPointNumeralLexemeAcceptor& acceptor)
        : acceptor_(acceptor) {}
    void Start(std::uint32_t start) override;
    void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) override;
    void Finish(std::uint32_t start, std::uint32_t end) override;

private:
    FloatingPointNumeralLexemeAcceptor& acceptor_;
    double value_ = 0;
    double scale_ = 1;
    bool inFraction_ = false;
};
