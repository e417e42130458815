/*
 * Reads the time language by shift and reduce. TimeLexer cuts the text into words, numerals and
 * punctuation, TimeParser shifts each as a grammar symbol, and finished rules call actions on
 * TimeAutomaton. Words and numerals also push a value on the automaton's stack, so the actions pop
 * values in the reverse of reading order. The grammars and the word table are built on first use
 * and then shared.
 */
#include "foundation/grammar/time_parser.h"

#include "foundation/base/character_class.h"

// The helpers live beside the symbols they name; a using-directive at file scope would
// reach the other grammars' sources wherever they are compiled together.
namespace TimeLanguage {
namespace {

constexpr std::int32_t kHour = 3600;
constexpr PunctuationSymbols kPunctuation{kPlus, kComma, kMinus, kColon};

// The symbol decides what the value means: a month from 1, a weekday counted from Sunday as 0, or
// a zone's seconds east of UTC, so "cst" is -21600. Words are lower case, in alphabetical order,
// and end with a null entry. None may exceed three letters, because TimeLexer reports longer ones
// as overlong before any lookup.
const ReservedWord<TimeParsingAction> kTimeWords[] = {
    {"a", {kMilitaryZone, 1 * kHour}},
    {"apr", {kMonth, 4}},
    {"aug", {kMonth, 8}},
    {"b", {kMilitaryZone, 2 * kHour}},
    {"c", {kMilitaryZone, 3 * kHour}},
    {"cdt", {kZoneWord, -5 * kHour}},
    {"cst", {kZoneWord, -6 * kHour}},
    {"d", {kMilitaryZone, 4 * kHour}},
    {"dec", {kMonth, 12}},
    {"e", {kMilitaryZone, 5 * kHour}},
    {"edt", {kZoneWord, -4 * kHour}},
    {"est", {kZoneWord, -5 * kHour}},
    {"f", {kMilitaryZone, 6 * kHour}},
    {"feb", {kMonth, 2}},
    {"fri", {kWeekday, 5}},
    {"g", {kMilitaryZone, 7 * kHour}},
    {"gmt", {kZoneWord, 0}},
    {"h", {kMilitaryZone, 8 * kHour}},
    {"i", {kMilitaryZone, 9 * kHour}},
    {"jan", {kMonth, 1}},
    {"jul", {kMonth, 7}},
    {"jun", {kMonth, 6}},
    {"k", {kMilitaryZone, 10 * kHour}},
    {"l", {kMilitaryZone, 11 * kHour}},
    {"m", {kMilitaryZone, 12 * kHour}},
    {"mar", {kMonth, 3}},
    {"may", {kMonth, 5}},
    {"mdt", {kZoneWord, -6 * kHour}},
    {"mon", {kWeekday, 1}},
    {"mst", {kZoneWord, -7 * kHour}},
    {"n", {kMilitaryZone, -1 * kHour}},
    {"nov", {kMonth, 11}},
    {"o", {kMilitaryZone, -2 * kHour}},
    {"oct", {kMonth, 10}},
    {"p", {kMilitaryZone, -3 * kHour}},
    {"pdt", {kZoneWord, -7 * kHour}},
    {"pst", {kZoneWord, -8 * kHour}},
    {"q", {kMilitaryZone, -4 * kHour}},
    {"r", {kMilitaryZone, -5 * kHour}},
    {"s", {kMilitaryZone, -6 * kHour}},
    {"sat", {kWeekday, 6}},
    {"sep", {kMonth, 9}},
    {"sun", {kWeekday, 0}},
    {"t", {kMilitaryZone, -7 * kHour}},
    {"thu", {kWeekday, 4}},
    {"tue", {kWeekday, 2}},
    {"u", {kMilitaryZone, -8 * kHour}},
    {"ut", {kZoneWord, 0}},
    {"v", {kMilitaryZone, -9 * kHour}},
    {"w", {kMilitaryZone, -10 * kHour}},
    {"wed", {kWeekday, 3}},
    {"x", {kMilitaryZone, -11 * kHour}},
    {"y", {kMilitaryZone, -12 * kHour}},
    {"z", {kMilitaryZone, 0}},
    {nullptr, {0, 0}},
};

const ReservedWordTable<TimeParsingAction>& TimeWords() {
    // A local static is initialized once even when several threads arrive together; the same holds
    // for the three grammars below.
    static const ReservedWordTable<TimeParsingAction> table(kTimeWords);
    return table;
}

TimeRPNSemantics& Semantics(GrammarSemantics& semantics) {
    // The cast is unchecked. It holds because TimeParser, which runs these grammars, accepts
    // nothing but a TimeRPNSemantics.
    return static_cast<TimeRPNSemantics&>(semantics);
}

// Rule actions receive the base class, so these adapters pass each one on to the automaton.
void AddCentury(GrammarSemantics& s) { Semantics(s).AddCentury(); }
void MakeDate(GrammarSemantics& s) { Semantics(s).MakeDate(); }
void CheckWeekday(GrammarSemantics& s) { Semantics(s).CheckWeekday(); }
void MakeTimeHMS(GrammarSemantics& s) { Semantics(s).MakeTimeHMS(); }
void MakeTimeHM(GrammarSemantics& s) { Semantics(s).MakeTimeHM(); }
void SetZoneSeconds(GrammarSemantics& s) { Semantics(s).SetZoneSeconds(); }
void SetZonePlus(GrammarSemantics& s) { Semantics(s).SetZonePlus(); }
void SetZoneMinus(GrammarSemantics& s) { Semantics(s).SetZoneMinus(); }

// The seconds of a zone "hhmm", which reaches no further than a day: a zone that could
// not be written back in four digits is no zone.
std::int32_t ZoneSeconds(std::int32_t hhmm) {
    if (hhmm / 100 > 23 || hhmm % 100 > 59) throw ParsingFailure();
    // The leading zero is gone by now: "0530" arrives as 530 and gives 5 * 3600 + 30 * 60 = 19800.
    return hhmm / 100 * kHour + hhmm % 100 * 60;
}

// The day, month and year of both the date and the date-time grammar.
void AddDateRules(GrammarTable& t) {
    t.AddRule({kMonth, kFourDigits}, kMonthYear);
    t.AddRule({kMonth, kThreeDigits}, kMonthYear);
    // Month and year form their own symbol, so the year is on top of the stack when AddCentury
    // runs. A one-digit year has no rule and fails.
    t.AddRule({kMonth, kTwoDigits}, kMonthYear, AddCentury);
    t.AddRule({kOneDigits, kMonthYear}, kDayMonthYear, MakeDate);
    t.AddRule({kTwoDigits, kMonthYear}, kDayMonthYear, MakeDate);
}

GrammarTable MakeDateTimeGrammar() {
    GrammarTable t(kSymbolCount);
    AddDateRules(t);
    // The date is reduced first, so CheckWeekday finds it complete and the weekday, pushed before
    // it, left on top.
    t.AddRule({kWeekday, kComma, kDayMonthYear}, kWeekdayDate, CheckWeekday);
    t.AddRule({kDayMonthYear}, kWeekdayDate);
    t.AddRule({kTwoDigits, kColon, kTwoDigits}, kHourMinute);
    t.AddRule({kHourMinute, kColon, kTwoDigits}, kClockTime, MakeTimeHMS);
    t.AddRule({kHourMinute}, kClockTime, MakeTimeHM);
    // Punctuation pushes no value, so the sign reaches the automaton only through the choice of
    // rule.
    t.AddRule({kWeekdayDate, kClockTime, kPlus, kFourDigits}, t.EndSymbol(), SetZonePlus);
    t.AddRule({kWeekdayDate, kClockTime, kMinus, kFourDigits}, t.EndSymbol(), SetZoneMinus);
    t.AddRule({kWeekdayDate, kClockTime, kZoneWord}, t.EndSymbol(), SetZoneSeconds);
    // A military letter is read but never applied: the text counts as zoneless.
    t.AddRule({kWeekdayDate, kClockTime, kMilitaryZone}, t.EndSymbol());
    t.AddRule({kWeekdayDate, kClockTime}, t.EndSymbol());
    return t;
}

GrammarTable MakeDateGrammar() {
    GrammarTable t(kSymbolCount);
    AddDateRules(t);
    t.AddRule({kWeekday, kComma, kDayMonthYear}, t.EndSymbol(), CheckWeekday);
    t.AddRule({kDayMonthYear}, t.EndSymbol());
    return t;
}

GrammarTable MakeTimeOfDayGrammar() {
    GrammarTable t(kSymbolCount);
    // An hour of one digit is allowed in this grammar only.
    t.AddRule({kOneDigits, kColon, kTwoDigits}, kHourMinute);
    t.AddRule({kTwoDigits, kColon, kTwoDigits}, kHourMinute);
    t.AddRule({kHourMinute, kColon, kTwoDigits}, t.EndSymbol(), MakeTimeHMS);
    t.AddRule({kHourMinute}, t.EndSymbol(), MakeTimeHM);
    return t;
}

}  // namespace
}  // namespace TimeLanguage

const GrammarTable& GetDateTimeGrammar() {
    static const GrammarTable grammar = TimeLanguage::MakeDateTimeGrammar();
    return grammar;
}

const GrammarTable& GetDateGrammar() {
    static const GrammarTable grammar = TimeLanguage::MakeDateGrammar();
    return grammar;
}

const GrammarTable& GetTimeOfDayGrammar() {
    static const GrammarTable grammar = TimeLanguage::MakeTimeOfDayGrammar();
    return grammar;
}

void TimeAutomaton::Start() {
    // Values can be left over from an earlier parse, such as that of a military letter, which no
    // action pops. The date, time and zone are not reset, so read them only after a parse that
    // sets them.
    stack_.Clear();
    zoneGiven_ = false;
    weekdayMatches_ = true;
}

void TimeAutomaton::MakeDate() {
    // "06 Nov 1994" pushed 6, 11 and 1994, so the year comes off first. Values such as 31 February
    // are stored as they are; the caller checks them.
    date_.year = static_cast<std::uint32_t>(Pop());
    date_.month = Pop();
    date_.day = static_cast<std::uint8_t>(Pop());
}

// Only records the outcome, which leaves the caller free to report an impossible date first.
void TimeAutomaton::CheckWeekday() { weekdayMatches_ = Pop() == date_.DayOfWeek(); }

void TimeAutomaton::MakeTimeHMS() {
    time_.second = static_cast<std::uint8_t>(Pop());
    time_.minute = static_cast<std::uint8_t>(Pop());
    time_.hour = static_cast<std::uint8_t>(Pop());
}

void TimeAutomaton::MakeTimeHM() {
    // Set explicitly, because time_ may still hold the seconds of an earlier parse.
    time_.second = 0;
    time_.minute = static_cast<std::uint8_t>(Pop());
    time_.hour = static_cast<std::uint8_t>(Pop());
}

// The one place that marks a zone as given, which is why a military letter leaves the text
// zoneless.
void TimeAutomaton::SetZone(std::int32_t seconds) {
    zone_ = ZoneOffset::FromSeconds(seconds);
    zoneGiven_ = true;
}

void TimeAutomaton::SetZoneSeconds() { SetZone(Pop()); }

void TimeAutomaton::SetZonePlus() { SetZone(TimeLanguage::ZoneSeconds(Pop())); }

void TimeAutomaton::SetZoneMinus() { SetZone(-TimeLanguage::ZoneSeconds(Pop())); }

// The value goes in between the two halves of the shift. In "08:49 GMT" the zone word is what ends
// the clock time, and MakeTimeHM must pop 49 and 8 before the zone's 0 lands on top of them.
void TimeParser::ShiftWithValue(int symbol, std::int32_t value) {
    parser_.BeginShift(symbol);
    semantics_.Push(value);
    parser_.CompleteShift();
}

void TimeParser::AcceptReservedWord(std::uint32_t, std::uint32_t, TimeParsingAction action) {
    ShiftWithValue(action.symbol, action.value);
}

void TimeParser::AcceptUnknownWord(std::uint32_t, std::uint32_t, const char*, const char*) {
    throw ParsingFailure();
}

void TimeParser::AcceptOverlongWord(std::uint32_t, std::uint32_t) { throw ParsingFailure(); }

// The digit count picks the symbol and the value is the same: "6" and "06" both push 6, but only
// the second can be an hour in a date-time.
void TimeParser::AcceptOneDigitNumeral(std::uint32_t value) {
    ShiftWithValue(TimeLanguage::kOneDigits, static_cast<std::int32_t>(value));
}

void TimeParser::AcceptTwoDigitNumeral(std::uint32_t value) {
    ShiftWithValue(TimeLanguage::kTwoDigits, static_cast<std::int32_t>(value));
}

void TimeParser::AcceptThreeDigitNumeral(std::uint32_t value) {
    ShiftWithValue(TimeLanguage::kThreeDigits, static_cast<std::int32_t>(value));
}

void TimeParser::AcceptFourDigitNumeral(std::uint32_t value) {
    ShiftWithValue(TimeLanguage::kFourDigits, static_cast<std::int32_t>(value));
}

// Five digits or more, as in "19945", fit no rule.
void TimeParser::AcceptLongNumeral() { throw ParsingFailure(); }

void TimeParser::AcceptCharacter(std::uint32_t, std::uint32_t, char byte) {
    ShiftPunctuation(parser_, TimeLanguage::kPunctuation, byte);
}

TimeLexer::TimeLexer(TimeLexemeAcceptor& acceptor)
    : WordAndNumberLexer(acceptor, TimeLanguage::TimeWords(), GetAsciiDigitSet()) {}
