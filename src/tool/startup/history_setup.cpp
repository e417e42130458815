/*
 * Turns a run's options and history path into the calls that open and save the SQLite history.
 * OpenRunHistory leaves the opening to LoadSites, which prepares the database, then the tables,
 * then the site rows, and turns its failures into log lines and an exit code. SaveRunHistory
 * writes a holder back to the database.
 */
#include "tool/startup/history_setup.h"

#include "foundation/files/file_step.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/sqlite/sqlite_error.h"
#include "tool/options/verbose_switch.h"

namespace {

constexpr int kFailed = 1;

void WriteChannelLine(std::string_view channel, std::string_view first, std::string_view second) {
    if (IsLogChannelEnabled(channel)) LogLine(channel) << first << second;
}

Verbosity DebugVerbosity(const ToolRun& run) {
    return run.options.debug ? Verbosity::Verbose : Verbosity::Quiet;
}

void LoadSites(const ToolRun& run, FRGlobal& global, FRSiteMapHolder& holder) {
    const bool debug = run.options.debug;
    const bool verbose = IsVerbose();
    const std::string& path = run.historyFile.GetText();
    if (debug) WriteChannelLine("debug", "Initializing SQLite DB: ", path);
    // Either switch turns the upgrade messages on, while the load announcement below follows
    // verbose alone: a run with only debug set gets On here and Off there.
    global.InitializeDB(path, verbose || debug ? UpgradeMessages::On : UpgradeMessages::Off);
    if (debug) WriteChannelLine("debug", "Initializing SQLite part2.", "");
    holder.CreateTables(path, DebugVerbosity(run));
    holder.LoadFromDB(HistoryLoad::SitesOnly,
                      verbose ? LoadAnnouncement::On : LoadAnnouncement::Off, DebugVerbosity(run),
                      ContentSites::Flagged);
    if (verbose && !holder.HasOnlySupportSite()) run.log->PrintAndLog("Site information loaded.");
    if (debug) WriteChannelLine("debug", "SQLite initialization successful.", "");
}

std::string Formatted(std::string_view messageTemplate, std::string_view value) {
    return std::string(FormatText(LiteralFormatText(messageTemplate).Append(value)).view());
}

}  // namespace

std::optional<int> OpenRunHistory(const ToolRun& run, FRGlobal& global, FRSiteMapHolder& holder) {
    ToolLogger& log = *run.log;
    try {
        LoadSites(run, global, holder);
        return std::nullopt;
    } catch (const SQLite::Error& error) {
        WriteChannelLine("critical", "SQLite error: ", error.GetMessageText());
        log.LogError(
            Formatted("SQLite initialization error occured: {err}", error.GetMessageText()));
        log.PrintAndLog("You must have read/write access to the folder where the tool resides.");
    } catch (const ExceptionPL& error) {
        WriteChannelLine("critical", "SQLite initialization error: ", error.GetMessageText());
        log.LogError(Formatted("History initialization error: {err}", error.GetMessageText()));
    }
    // Both handlers fall through to here; an exception of another type leaves the function without
    // reaching it.
    return kFailed;
}

void SaveRunHistory(const ToolRun& run, FRSiteMapHolder& holder) {
    run.log->PrintAndLog("Saving history. Do not terminate until save completes.");
    // The step needs a name to live through the save: an unnamed temporary would be destroyed at
    // the end of this statement. If the save throws, "Saved." is not printed.
    const FileStep step("save the history " + run.historyFile.GetText());
    holder.SaveToDB(HistorySave::WithContents, DebugVerbosity(run));
    run.log->PrintAndLog("Saved.");
}
