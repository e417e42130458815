/*
 * Turns the sites that failed in a gather into one message and the exception that carries it.
 * MakeGatherFailureText makes a finished line for one site, lines of this kind are collected in a
 * GatherFailureList, and both exceptions put the joined list behind their own introduction.
 * ReportGatherFailures throws the one for an exchange that did write a response.
 */
#include "tool/exchange/gather_failures.h"

#include <algorithm>

#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"

namespace {

// The message names at most this many sites and counts the others.
constexpr std::size_t kReportedFailures = 10;

// Entries are joined with nothing between them, as each is expected to end with its own line
// break, the way MakeGatherFailureText makes it.
std::string JoinReportedFailures(const GatherFailureList& failures) {
    std::string joined;
    const std::size_t count = std::min(failures.size(), kReportedFailures);
    for (std::size_t i = 0; i < count; ++i) joined += failures[i];
    // Cannot wrap around, since count is at most the size. Thirteen failures give 3 and "... and 3
    // more sites."; eleven give "... and 1 more site."; ten add no line.
    const std::size_t unnamed = failures.size() - count;
    if (unnamed > 0) {
        // The values fill the placeholders in the order of the Append calls: first the number,
        // then the noun.
        joined += FormatText(LiteralFormatText("... and {count} more {sites}.{_crlf}")
                                 .Append(std::to_string(unnamed))
                                 .Append(unnamed == 1 ? "site" : "sites"))
                      .view();
    }
    return joined;
}

// Only a response that is really there may be called one of an earlier run.
std::string_view NoResponseIntroduction(EarlierResponse earlier) {
    return earlier == EarlierResponse::Present
               ? "The ferrio request file was not exchanged: nothing was gathered, so no "
                 "ferrio response file was written, and one already there is from an earlier "
                 "run. It was not possible to gather one or more sites, including: "
                 "{_crlf}{_crlf}{failures}"
               : "The ferrio request file was not exchanged: nothing was gathered, so no "
                 "ferrio response file was written. It was not possible to gather one or more "
                 "sites, including: {_crlf}{_crlf}{failures}";
}

}  // namespace

GatherRequestCompletedWithFailures::GatherRequestCompletedWithFailures(
    const GatherFailureList& failures)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("The ferrio request file was exchanged for an ferrio "
                                       "response file, but it was not possible to gather one "
                                       "or more sites, including: {_crlf}{_crlf}{failures}")
                         .Append(JoinReportedFailures(failures)))
              .view()}) {}

GatherRequestWroteNoResponse::GatherRequestWroteNoResponse(const GatherFailureList& failures,
                                                           EarlierResponse earlier)
    : ExceptionPL(UTF8Message{FormatText(LiteralFormatText(NoResponseIntroduction(earlier))
                                             .Append(JoinReportedFailures(failures)))
                                  .view()}) {}

// "timed out" becomes "timed out." while "Not found." stays as it is.
std::string MakeGatherFailureText(std::string_view url, std::string_view description) {
    // A reason that is a sentence of its own already ends with its period.
    const std::string_view entryTemplate = description.ends_with('.')
                                               ? "{URL} - Reason: {exception}{_crlf}"
                                               : "{URL} - Reason: {exception}.{_crlf}";
    // Only the URL is passed through QuoteOutsideText; the description goes in as given, so any
    // quoting it needs must be done before the call.
    return std::string(
        FormatText(
            LiteralFormatText(entryTemplate).Append(QuoteOutsideText(url)).Append(description))
            .view());
}

void ReportGatherFailures(const GatherFailureList& failures) {
    if (failures.empty()) return;
    throw GatherRequestCompletedWithFailures(failures);
}
