/*
 * Loads the stored rows into the holder, then prints the status report from the holder and the URL
 * map.
 */
#include "tool/downloadops/status_operation.h"

#include "foundation/log/log_line.h"
#include "history/reports/status_report.h"

namespace {

void DebugLine(std::string_view text) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << text;
}

}  // namespace

void ReportStatus(Verbosity verbose, FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                  ToolLogger& log) {
    DebugLine("Loading mendule and file information...");
    // Without an opened history the load is skipped, and the report shows what the holder and map
    // already contain.
    if (holder.IsInitialised()) {
        holder.LoadFromDB(
            HistoryLoad::Contents,
            verbose == Verbosity::Verbose ? LoadAnnouncement::On : LoadAnnouncement::Off, verbose,
            ContentSites::All);
    }
    DebugLine("Loaded.");
    if (verbose == Verbosity::Verbose) log.PrintAndLog("Mendule and file information loaded.");
    PrintStatus(holder, urls, log);
}
