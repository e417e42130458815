/*
 * Turns a text into the first typed value that accepts it. The time parsers report a refusal by
 * throwing, which TryTimeParse turns into an absent value so that the next kind can be tried.
 */
#include "model/conversion/mendule_field_value.h"

#include <string>

#include "foundation/grammar/grammar_parser.h"
#include "foundation/grammar/time_language.h"
#include "foundation/text/numerals.h"

namespace {

// The parser's value, or nullopt when the text is not in its language.
template <typename Parse>
auto TryTimeParse(Parse parse, std::string_view text) -> std::optional<decltype(parse(text))> {
    try {
        return parse(text);
    } catch (const ParsingFailure&) {
    } catch (const InvalidTime&) {
    } catch (const InvalidMonth&) {
    } catch (const InvalidDay&) {
    }
    return std::nullopt;
}

}  // namespace

MenduleFieldValue ParseMenduleFieldValue(std::string_view text) {
    std::uint64_t number = 0;
    // Numbers come first, so "1994" becomes a number before either time parser sees it.
    if (ScanDecimalUInt64(text, number) == NumeralStatus::Ok) return number;
    if (std::optional<Date> date = TryTimeParse(ParseDate, text)) return *date;
    if (std::optional<DateTime> time = TryTimeParse(ParseTime, text)) return *time;
    return std::string(text);
}
