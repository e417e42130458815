/*
 * Turns text into dates and times of day by running one of three grammars over it, then judging
 * the values the grammar collected. Each grammar-based call builds a fresh automaton, lets Run
 * fill it through a parser and lexer, and reads the results out. Wrong syntax throws while the
 * text is fed; impossible values are found only afterwards.
 */
#include "foundation/grammar/time_language.h"

#include <optional>

#include "foundation/grammar/common_date_time.h"
#include "foundation/grammar/time_parser.h"

namespace {

enum Checks { kDate = 1, kTimeOfDay = 2, kWeekday = 4 };

void Run(const GrammarTable& grammar, TimeAutomaton& automaton, std::string_view text, int checks) {
    TimeParser parser(grammar, automaton);
    TimeLexer lexer(parser);
    lexer.Start();
    lexer.Receive(text);
    lexer.Finish();
    // The order decides which error is reported: "Mon, 31 Feb 2001 10:00 GMT" gives NoSuchDate,
    // whatever its weekday.
    if ((checks & kDate) && !automaton.GetDate().IsValid()) throw NoSuchDate();
    if ((checks & kTimeOfDay) && !automaton.GetTimeOfDay().IsValid()) throw NoSuchTimeOfDay();
    if ((checks & kWeekday) && !automaton.WeekdayMatches()) throw WrongDayOfWeek();
}

}  // namespace

DateTime ParseTime(std::string_view text) {
    // Lists of many entries carry one shape; reading it by hand spares the grammar
    // machinery, which still answers every other text.
    if (const std::optional<DateTime> common = ScanCommonDateTime(text)) return *common;
    return ParseTimeWithGrammar(text);
}

DateTime ParseTimeWithGrammar(std::string_view text) {
    TimeAutomaton automaton;
    Run(GetDateTimeGrammar(), automaton, text, kDate | kTimeOfDay | kWeekday);
    if (!automaton.ZoneGiven()) throw NoTimeZone();
    return DateTime(automaton.GetDate(), automaton.GetTimeOfDay(), automaton.GetZone());
}

DateTime ParseTimeInZone(std::string_view text, ZoneOffset zone) {
    TimeAutomaton automaton;
    Run(GetDateTimeGrammar(), automaton, text, kDate | kTimeOfDay | kWeekday);
    if (!automaton.ZoneGiven())
        return DateTime(automaton.GetDate(), automaton.GetTimeOfDay(), zone);
    DateTime value(automaton.GetDate(), automaton.GetTimeOfDay(), automaton.GetZone());
    // The conversion may change the date too: 00:30 +0100 on 6 November becomes 23:30 on 5
    // November in UTC.
    value.ConvertToZone(zone);
    return value;
}

Date ParseDate(std::string_view text) {
    TimeAutomaton automaton;
    Run(GetDateGrammar(), automaton, text, kDate | kWeekday);
    return automaton.GetDate();
}

TimeOfDay ParseTimeOfDay(std::string_view text) {
    TimeAutomaton automaton;
    // No rule of this grammar sets a date, so only the time is checked.
    Run(GetTimeOfDayGrammar(), automaton, text, kTimeOfDay);
    return automaton.GetTimeOfDay();
}
