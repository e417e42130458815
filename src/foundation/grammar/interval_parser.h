#pragma once
// The machinery behind the interval language: its lexer, its parser (the acceptor of
// the lexer's tokens) and the automaton whose value stack, in seconds, the grammar's
// actions work on. A lexer, parser and automaton serve one parse on one thread; the
// grammar and the word table are process-wide constants. Text outside the grammar
// throws ParsingFailure.

#include "foundation/containers/fixed_stack.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/grammar/lexemes.h"
#include "foundation/grammar/reserved_word_lexeme.h"
#include "foundation/grammar/word_and_number_lexer.h"
#include "foundation/time/date_time.h"

namespace IntervalLanguage {
enum PartOfSpeech {
    kNumber,
    kDayWord,
    kColon,
    kComma,
    kPlus,
    kMinus,
    kDayCount,
    kClockDuration,
    kDuration,
    kSymbolCount  // the end symbol
};
}  // namespace IntervalLanguage

const GrammarTable& GetIntervalGrammar();

class IntervalRPNSemantics : public GrammarSemantics {
public:
    virtual void Push(double value) = 0;
    virtual void ScaleDays() = 0;
    virtual void MakeSeconds() = 0;
    virtual void Add() = 0;
    virtual void Negate() = 0;
};

class IntervalAutomaton : public IntervalRPNSemantics {
public:
    IntervalAutomaton() : stack_(values_, 4) {}

    void Start() override { stack_.Clear(); }
    void Push(double value) override { stack_.Push(value); }
    void ScaleDays() override { stack_.Top() *= 86'400; }
    void MakeSeconds() override;
    void Add() override;
    void Negate() override { stack_.Top() = -stack_.Top(); }

    // The value on top, in microseconds, held to the range of TimeInterval.
    TimeInterval Result();

private:
    double values_[4];
    FixedStack<double> stack_;
};

class IntervalLexemeAcceptor : public ReservedWordAcceptor<IntervalLanguage::PartOfSpeech>,
                               public FloatingPointNumeralLexemeAcceptor,
                               public CharacterLexemeAcceptor,
                               public EndLexemeAcceptor {};

class IntervalParser : public IntervalLexemeAcceptor {
public:
    IntervalParser(IntervalRPNSemantics& semantics)
        : semantics_(semantics), parser_(GetIntervalGrammar(), semantics) {}

    void AcceptReservedWord(std::uint32_t, std::uint32_t,
                            IntervalLanguage::PartOfSpeech symbol) override {
        parser_.Shift(symbol);
    }
    void AcceptUnknownWord(std::uint32_t, std::uint32_t, const char*, const char*) override {
        throw ParsingFailure();
    }
    void AcceptOverlongWord(std::uint32_t, std::uint32_t) override { throw ParsingFailure(); }
    void AcceptNumber(double value) override;
    void AcceptCharacter(std::uint32_t, std::uint32_t, char byte) override;
    void Start() override { parser_.Start(); }
    void AcceptEnd(std::uint32_t) override { parser_.End(); }

private:
    IntervalRPNSemantics& semantics_;
    ReductionParser parser_;
};

// Numbers begin with a digit or "."; words of five or more letters are overlong.
class IntervalLexer
    : public WordAndNumberLexer<IntervalLanguage::PartOfSpeech, FloatingPointNumeralLexeme, 5> {
public:
    explicit IntervalLexer(IntervalLexemeAcceptor& acceptor);
};
