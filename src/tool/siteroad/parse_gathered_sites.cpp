/*
 * Reloads the Mendules of the gathered sites, walking the holder's map once and looking up each
 * site's folder in the same SiteFolders the gather used. It relies on the gathered marks, so the
 * gather has to run first.
 */
#include "tool/siteroad/parse_gathered_sites.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/tool_logger.h"

void ParseGatheredSites(FRSiteMapHolder& holder, FRUrlMapManager& urls, const SiteFolders& folders,
                        ProgressReceiver& progress, Interruptor& interruptor,
                        UrlReplacement replacement, Verbosity verbose, Verbosity debug) {
    PrintAndLog("Parsing sites...");
    SiteRecordMap& sites = holder.GetSites();
    std::size_t visited = 0;
    for (auto& [url, site] : sites) {
        if (site.gathered) {
            if (verbose == Verbosity::Verbose) {
                PrintAndLog(
                    FormatText(LiteralFormatText("Parsing site [{site}]").Append(site.siteName))
                        .view());
            }
            // The gather's folder: the same choice.
            const FileLocation folder = folders.FolderOf(url);
            if (debug == Verbosity::Verbose && IsLogChannelEnabled("debug")) {
                LogLine("debug") << "Site folder=" << folder.GetText();
            }
            // Which sites need files fetched by hand is the manual list's business.
            bool hasManualFiles = false;
            site.ReloadMendules(folder, replacement, debug, urls, ToolLogger::Instance(),
                                hasManualFiles);
        }
        ++visited;
        // Skipped sites count as well: with three sites, one of them gathered, the reports are
        // 1/3, 2/3 and 1.0.
        progress.ReportProgress(static_cast<double>(visited) / static_cast<double>(sites.size()));
        // Checked between sites, so a cancel does not cut a reload short.
        interruptor.CheckInterrupt();
    }
    PrintAndLog("Sites Parse completed.");
}
