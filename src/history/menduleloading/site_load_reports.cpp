/*
 * Turns the problem lists of one site load into messages for the console and the log. Each public
 * function goes through its list in order and fills message templates with the site name and the
 * entries; the syntax and URL reports print one heading for the whole list, while unread Mendules
 * get a full error each. No state is kept between calls, so the headings appear again for each
 * site that has problems.
 */
#include "history/menduleloading/site_load_reports.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"

namespace {

// Three spaces set an entry off from the heading above it.
constexpr std::string_view kEntryTemplate = "   {entry}";

void ReportUnreadMendule(std::string_view siteName, const SiteProblem& problem, ToolLogger& log) {
    // A whole digest file that failed is reported without a Mendule.
    if (problem.MenduleID == 0 && problem.Subject.empty()) {
        log.LogError(FormatText(LiteralFormatText("Digest file {file} of Site {siteName} could not "
                                                  "be read in full; the Mendules it still held "
                                                  "are skipped. Reason: {reason}")
                                    .Append(problem.FileName)
                                    .Append(siteName)
                                    .Append(problem.Reason))
                         .view());
        return;
    }
    // The signed ID is printed by its unsigned bits, as in the records, so -1 shows as 4294967295.
    const std::string id = std::to_string(static_cast<std::uint32_t>(problem.MenduleID));
    // The values are appended in the order of the placeholders: id, subject, site and reason. Keep
    // the two in step when the wording changes.
    log.LogError(FormatText(LiteralFormatText("Mendule {id} ({subject}) of Site {siteName} could "
                                              "not be read and is skipped. Reason: {reason}")
                                .Append(id)
                                .Append(QuoteOutsideText(problem.Subject))
                                .Append(siteName)
                                .Append(problem.Reason))
                     .view());
}

}  // namespace

void ReportUnreadMendules(std::string_view siteName, const SiteProblemReport& problems,
                          ToolLogger& log) {
    for (const SiteProblem& problem : problems) ReportUnreadMendule(siteName, problem, log);
}

void ReportSyntaxErrors(std::string_view siteName, const std::vector<std::string>& syntaxErrors,
                        ToolLogger& log) {
    // Without this the heading would appear for a site with no faulty script.
    if (syntaxErrors.empty()) return;
    log.LogError(FormatText(LiteralFormatText("One or more Mendules in Site {siteName} contains "
                                              "Action Script with syntax error.")
                                .Append(siteName))
                     .view());
    // No value is appended for {_crlf}; the template engine itself turns it into a line break.
    log.PrintAndLog(
        FormatText(LiteralFormatText(
                       "These Mendules do not affect gathering sites, but when you run any of "
                       "these Mendules, syntax error in Action Script may make action to "
                       "fail.{_crlf}And, Ferrio tool cannot gather files specifies by Mendules "
                       "with error.{_crlf}Please contact Norlund Support if you intend to run any "
                       "of Mendules listed below:"))
            .view());
    for (const std::string& entry : syntaxErrors) {
        log.PrintAndLog(FormatText(LiteralFormatText(kEntryTemplate).Append(entry)).view());
    }
}

void ReportUrlProblems(std::string_view siteName, const std::vector<std::string>& urlProblems,
                       ToolLogger& log) {
    if (urlProblems.empty()) return;
    log.PrintAndLog(
        FormatText(LiteralFormatText(
                       "One or more Mendules in Site {siteName} contains URL without size or "
                       "hash, URL with non hexadecimal hash, or download/prefetch without URL. "
                       "These Mendules do not affect gathering sites, but when you specify "
                       "-download at later time to download files, Ferrio tool cannot download "
                       "these files.")
                       .Append(siteName))
            .view());
    // The console gets only this pointer, because the entries below go through LogToFile.
    log.PrintConsoleMessage("For the full list of Mendules, please check log file.");
    for (const std::string& entry : urlProblems) {
        log.LogToFile(FormatText(LiteralFormatText(kEntryTemplate).Append(entry)).view());
    }
}
