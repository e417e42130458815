#pragma once
// The machinery behind the time language: its lexer, its parser (the acceptor of the
// lexer's tokens, which drives a ReductionParser) and the automaton whose value stack
// the grammar's actions work on, with the three grammars. A lexer, parser and automaton
// serve one parse on one thread; the grammars and the word table are process-wide
// constants. Errors: ParsingFailure for text outside the grammar, StackFull past six
// values.

#include <cstdint>
#include <string_view>

#include "foundation/containers/fixed_stack.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/grammar/lexemes.h"
#include "foundation/grammar/reserved_word_lexeme.h"
#include "foundation/grammar/word_and_number_lexer.h"
#include "foundation/time/date_time.h"

namespace TimeLanguage {
enum Symbol {
    kWeekday,
    kMonth,
    kOneDigits,
    kTwoDigits,
    kThreeDigits,
    kFourDigits,
    kZoneWord,
    kMilitaryZone,
    kComma,
    kColon,
    kPlus,
    kMinus,
    kHourMinute,
    kClockTime,
    kMonthYear,
    kDayMonthYear,
    kWeekdayDate,
    kSymbolCount  // the end symbol
};
}  // namespace TimeLanguage

// What a reserved word of the time language stands for.
struct TimeParsingAction {
    int symbol;
    std::int32_t value;
};

const GrammarTable& GetDateTimeGrammar();
// ParseTime read by the date-time grammar alone, without the scanner of the common shape:
// the reference that the scanner must agree with.
DateTime ParseTimeWithGrammar(std::string_view text);
const GrammarTable& GetDateGrammar();
const GrammarTable& GetTimeOfDayGrammar();

class TimeRPNSemantics : public GrammarSemantics {
public:
    virtual void Push(std::int32_t value) = 0;
    virtual void AddCentury() = 0;
    virtual void MakeDate() = 0;
    virtual void CheckWeekday() = 0;
    virtual void MakeTimeHMS() = 0;
    virtual void MakeTimeHM() = 0;
    virtual void SetZoneSeconds() = 0;
    virtual void SetZonePlus() = 0;
    virtual void SetZoneMinus() = 0;
};

class TimeAutomaton : public TimeRPNSemantics {
public:
    TimeAutomaton() : stack_(values_, 6) {}

    void Start() override;
    void Push(std::int32_t value) override { stack_.Push(value); }
    // A two-digit year "94" is 1994 and "05" is 1905.
    void AddCentury() override { stack_.Top() += 1900; }
    void MakeDate() override;
    void CheckWeekday() override;
    void MakeTimeHMS() override;
    void MakeTimeHM() override;
    void SetZoneSeconds() override;
    void SetZonePlus() override;
    void SetZoneMinus() override;

    const Date& GetDate() const { return date_; }
    const TimeOfDay& GetTimeOfDay() const { return time_; }
    ZoneOffset GetZone() const { return zone_; }
    bool ZoneGiven() const { return zoneGiven_; }
    bool WeekdayMatches() const { return weekdayMatches_; }

private:
    std::int32_t Pop() { return stack_.PopValue(); }
    void SetZone(std::int32_t seconds);

    std::int32_t values_[6];
    FixedStack<std::int32_t> stack_;
    Date date_{0, 0, 0};
    TimeOfDay time_;
    ZoneOffset zone_;
    bool zoneGiven_ = false;
    bool weekdayMatches_ = true;
};

class TimeLexemeAcceptor : public ReservedWordAcceptor<TimeParsingAction>,
                           public TimeNumeralLexemeAcceptor,
                           public CharacterLexemeAcceptor,
                           public EndLexemeAcceptor {};

class TimeParser : public TimeLexemeAcceptor {
public:
    TimeParser(const GrammarTable& grammar, TimeRPNSemantics& semantics)
        : semantics_(semantics), parser_(grammar, semantics) {}

    void AcceptReservedWord(std::uint32_t, std::uint32_t, TimeParsingAction action) override;
    void AcceptUnknownWord(std::uint32_t, std::uint32_t, const char*, const char*) override;
    void AcceptOverlongWord(std::uint32_t, std::uint32_t) override;
    void AcceptOneDigitNumeral(std::uint32_t value) override;
    void AcceptTwoDigitNumeral(std::uint32_t value) override;
    void AcceptThreeDigitNumeral(std::uint32_t value) override;
    void AcceptFourDigitNumeral(std::uint32_t value) override;
    void AcceptLongNumeral() override;
    void AcceptCharacter(std::uint32_t, std::uint32_t, char byte) override;
    void Start() override { parser_.Start(); }
    void AcceptEnd(std::uint32_t) override { parser_.End(); }

private:
    void ShiftWithValue(int symbol, std::int32_t value);

    TimeRPNSemantics& semantics_;
    ReductionParser parser_;
};

// Numbers are digits, reported by their count; words of four or more letters are
// overlong.
class TimeLexer : public WordAndNumberLexer<TimeParsingAction, TimeNumeralLexeme, 4> {
public:
    explicit TimeLexer(TimeLexemeAcceptor& acceptor);
};
