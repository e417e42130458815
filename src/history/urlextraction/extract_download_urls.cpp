/*
 * Turns one action script into URL records and file references by reading it twice: a full parse
 * for download statements, then a separate scan for prefetch items. The parse is tried with two
 * hash preferences before it counts as failed. Items of both passes go through one
 * ActionFileTarget into the caller's map and lists, the parsed ones first. A syntax error ends the
 * work on this script and becomes a log line and an entry in the error list; what was recorded
 * before it is not undone.
 */
#include "history/urlextraction/extract_download_urls.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/urlextraction/download_item_recording.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/mirror_download_action_parser.h"
#include "language/downloads/prefetch_statement_scanner.h"

namespace {

// Parses with the strongest hash of each statement; a script that fails so is parsed
// once more with the weakest, which some older scripts only pass with.
void ParseDownloads(std::string_view script, std::uint32_t menduleId, std::string_view actionId,
                    DownloadItemList& items) {
    MirrorDownloadActionParser parser;
    // The parser's interface demands this output; its value is not used here.
    VersionNumber minimumVersion;
    try {
        (void)parser.ParseActionScript(script, items, minimumVersion, std::nullopt,
                                       HashPreference::FirstAlgorithm);
    } catch (const ActionSyntaxError&) {
        // Depends on the channel alone, so a retry is traced even in quiet mode. An error from the
        // second parse is not caught here and reaches ExtractDownloadUrls.
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << "Parse failed for MenduleID " << menduleId << " ActionID "
                             << actionId << ". Retry for sha1";
        }
        (void)parser.ParseActionScript(script, items, minimumVersion, std::nullopt,
                                       HashPreference::LatestAlgorithm);
    }
}

}  // namespace

// Nothing is recorded until a parse has succeeded, so a script that fails both parses leaves the
// map and the file lists as they were.
void ExtractDownloadUrls(FRUrlMapManager& urls, std::string_view script, std::uint32_t menduleId,
                         std::string_view actionId, UrlReplacement replacement, Verbosity verbosity,
                         std::vector<TextPair>& files, std::vector<TextPair>& manualFiles,
                         std::vector<std::string>& syntaxErrors,
                         std::vector<std::string>& urlProblems) {
    const bool trace = verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug");
    if (trace) LogLine("debug") << "Parse MenduleID " << menduleId << " ActionID " << actionId;
    // The values must follow the field order of ActionFileTarget. The two file lists have the same
    // type, so swapping them would compile and file automatic downloads as manual.
    const ActionFileTarget target{urls,        menduleId,   actionId, files,
                                  manualFiles, urlProblems, verbosity};
    try {
        DownloadItemList items;
        ParseDownloads(script, menduleId, actionId, items);
        if (trace) LogLine("debug") << "number of downloads=" << items.Count();
        // Goes before the prefetch scan: a file named by both passes gets its record here, and the
        // later pass can then change its URL only under Replace.
        RecordDownloadItems(items, target);

        std::vector<DownloadItem> prefetchItems;
        ScanPrefetchStatements(
            script, prefetchItems,
            verbosity == Verbosity::Verbose ? PrefetchTrace::On : PrefetchTrace::Off);
        RecordPrefetchItems(prefetchItems, replacement, target);
    } catch (const ActionSyntaxError& error) {
        // The channel check covers the log line only; the entry in the error list below is added
        // either way.
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Syntax error on Mendule ID: " << menduleId
                                << " Action: " << actionId << " : " << error.Message()
                                << " at line " << error.LineNumber();
        }
        const std::string id = std::to_string(menduleId);
        const std::string line = std::to_string(error.LineNumber());
        // The formatted text lives until the end of this statement, long enough for the list to
        // build its own string from the view.
        syntaxErrors.emplace_back(
            FormatText(LiteralFormatText("Mendule ID: {id} Action: {act} : {desc} (at line {line})")
                           .Append(id)
                           .Append(actionId)
                           .Append(error.Message())
                           .Append(line))
                .view());
    }
}
