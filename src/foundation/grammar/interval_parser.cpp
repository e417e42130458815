/*
 * Turns text such as "-1 day, 2:03:04" into a signed count of microseconds. The lexer hands its
 * tokens to IntervalParser, which shifts them into a parser driven by the grammar table, and the
 * rules' actions fold the numbers on the automaton's stack into one value in seconds. Result reads
 * that value, so it belongs after the end of the parse.
 */
#include "foundation/grammar/interval_parser.h"

#include <cmath>
#include <limits>

#include "foundation/base/character_class.h"

// The helpers live beside the symbols they name; a using-directive at file scope would
// reach the other grammars' sources wherever they are compiled together.
namespace IntervalLanguage {
namespace {

// "day" precedes "days" because a name that ends first is the smaller. The null name ends the
// table, and no lookup returns its kNumber.
const ReservedWord<PartOfSpeech> kIntervalWords[] = {
    {"day", kDayWord},
    {"days", kDayWord},
    {nullptr, kNumber},
};

const ReservedWordTable<PartOfSpeech>& IntervalWords() {
    static const ReservedWordTable<PartOfSpeech> table(kIntervalWords);
    return table;
}

constexpr PunctuationSymbols kPunctuation{kPlus, kComma, kMinus, kColon};

const CharacterClass& NumberStartSet() {
    static constexpr CharacterClass set = CharacterClass().AddRange('0', '9').Add({'.'});
    return set;
}

// The cast is unchecked; it holds because IntervalParser gives its parser an IntervalRPNSemantics.
IntervalRPNSemantics& Semantics(GrammarSemantics& semantics) {
    return static_cast<IntervalRPNSemantics&>(semantics);
}

GrammarTable MakeIntervalGrammar() {
    GrammarTable t(kSymbolCount);
    t.AddRule({kNumber, kDayWord}, kDayCount,
              [](GrammarSemantics& s) { Semantics(s).ScaleDays(); });
    t.AddRule({kNumber, kColon, kNumber, kColon, kNumber}, kClockDuration,
              [](GrammarSemantics& s) { Semantics(s).MakeSeconds(); });
    // The day count waits on the stack below the three clock numbers, so a parse needs four
    // places.
    t.AddRule({kDayCount, kComma, kClockDuration}, kDuration,
              [](GrammarSemantics& s) { Semantics(s).Add(); });
    t.AddRule({kDayCount}, kDuration);
    t.AddRule({kClockDuration}, kDuration);
    // The sign covers the whole duration: "-1 day, 2:03:04" is -(86400 + 7384) = -93784 seconds.
    t.AddRule({kMinus, kDuration}, t.EndSymbol(),
              [](GrammarSemantics& s) { Semantics(s).Negate(); });
    t.AddRule({kPlus, kDuration}, t.EndSymbol());
    t.AddRule({kDuration}, t.EndSymbol());
    return t;
}

}  // namespace
}  // namespace IntervalLanguage

const GrammarTable& GetIntervalGrammar() {
    static const GrammarTable grammar = IntervalLanguage::MakeIntervalGrammar();
    return grammar;
}

void IntervalAutomaton::MakeSeconds() {
    // The last number pushed comes off first. 2:03:04 gives (2 * 60 + 3) * 60 + 4 = 7384, written
    // over the hours.
    double seconds = stack_.PopValue();
    double minutes = stack_.PopValue();
    double& hours = stack_.Top();
    hours = (hours * 60 + minutes) * 60 + seconds;
}

void IntervalAutomaton::Add() {
    double top = stack_.PopValue();
    stack_.Top() += top;
}

TimeInterval IntervalAutomaton::Result() {
    constexpr double kLimit = 9'223'372'036'854'775'808.0;  // 2^63
    double microseconds = stack_.Top() * 1'000'000;
    // 2^63 is one past the largest signed 64-bit value, so it is clamped too, while -2^63 itself
    // fits; casting a value out of range would be undefined.
    if (microseconds >= kLimit) return std::numeric_limits<TimeInterval>::max();
    if (microseconds < -kLimit) return std::numeric_limits<TimeInterval>::min();
    return static_cast<TimeInterval>(std::trunc(microseconds));
}

void IntervalParser::AcceptNumber(double value) {
    parser_.BeginShift(IntervalLanguage::kNumber);
    semantics_.Push(value);
    parser_.CompleteShift();
}

void IntervalParser::AcceptCharacter(std::uint32_t, std::uint32_t, char byte) {
    ShiftPunctuation(parser_, IntervalLanguage::kPunctuation, byte);
}

IntervalLexer::IntervalLexer(IntervalLexemeAcceptor& acceptor)
    : WordAndNumberLexer(acceptor, IntervalLanguage::IntervalWords(),
                         IntervalLanguage::NumberStartSet()) {}
