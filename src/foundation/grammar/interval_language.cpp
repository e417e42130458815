/*
 * Reads an interval by passing the text through a lexer into a parser, whose results gather in an
 * automaton, and writes one by splitting its magnitude into days, clock and fraction. Each reading
 * call builds its own chain of objects, so calls share no state.
 */
#include "foundation/grammar/interval_language.h"

#include "foundation/grammar/interval_parser.h"
#include "foundation/text/internal/text_output.h"

TimeInterval ParseTimeInterval(std::string_view text) {
    IntervalAutomaton automaton;
    IntervalParser parser(automaton);
    IntervalLexer lexer(parser);
    lexer.Start();
    lexer.Receive(text);
    lexer.Finish();
    // The result is taken only after Finish, since the end of the text can still complete or
    // refuse the interval.
    return automaton.Result();
}

std::optional<TimeInterval> ParseTimeIntervalHeader(std::string_view text) {
    // Any exception becomes an empty result, not ParsingFailure alone.
    try {
        return ParseTimeInterval(text);
    } catch (...) {
        return std::nullopt;
    }
}

void FormatTimeInterval(ByteRange& output, TimeInterval interval) {
    constexpr std::uint64_t kDay = 86'400'000'000;
    constexpr std::uint64_t kHour = 3'600'000'000;
    constexpr std::uint64_t kMinute = 60'000'000;
    constexpr std::uint64_t kSecond = 1'000'000;
    constexpr std::uint64_t kMillisecond = 1'000;

    if (interval < 0) text_output::PutSeparator(output, '-');
    // Unsigned negation holds the magnitude of the smallest value too.
    std::uint64_t rest = interval < 0 ? 0 - static_cast<std::uint64_t>(interval)
                                      : static_cast<std::uint64_t>(interval);
    std::uint64_t days = rest / kDay;
    if (days > 0) {
        text_output::PutDecimal(output, days, 1);
        text_output::PutCut(output, days == 1 ? " day" : " days");
        rest -= days * kDay;
        // Whole days are written without a clock, while zero has no days and so still gives
        // "00:00:00".
        if (rest == 0) return;
        text_output::PutCut(output, ", ");
    }
    text_output::PutDecimal(output, rest / kHour, 2);
    text_output::PutSeparator(output, ':');
    text_output::PutDecimal(output, rest % kHour / kMinute, 2);
    text_output::PutSeparator(output, ':');
    text_output::PutDecimal(output, rest % kMinute / kSecond, 2);
    std::uint64_t fraction = rest % kSecond;
    if (fraction == 0) return;
    text_output::PutSeparator(output, '.');
    // The fraction goes out in groups of three: 1500 microseconds give "001" and then "500", while
    // 500000 stop after "500".
    text_output::PutDecimal(output, fraction / kMillisecond, 3);
    if (fraction % kMillisecond == 0) return;
    text_output::PutDecimal(output, fraction % kMillisecond, 3);
}

// The longest text, that of the smallest interval, has 32 characters and so fits.
ConstData<33> FormatTimeIntervalText(TimeInterval interval) {
    return text_output::FormatFixed<33>(
        [&](ByteRange& output) { FormatTimeInterval(output, interval); });
}
