/*
 * Passes sites and their Mendules through two gates, the content flag and then the holder's
 * filter, and hands what remains to MarkFilesForDownload, which does the marking. The counts taken
 * on the way choose and fill the closing console line, while the returned total is the sum of what
 * the marking calls report.
 */
#include "history/downloadmarking/mark_files_for_download.h"

#include <string>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/filters/matches_filter.h"

std::int32_t MarkFilesFordownload(FRSiteMapHolder& holder, const DownloadCache& cache,
                                  Announcement announce, Verbosity verbosity, FRUrlMapManager& urls,
                                  ToolLogger& log) {
    const bool trace = verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug");
    if (trace) LogLine("debug") << ">>FRSiteMapHolder::MarkFilesFordownload";
    std::int32_t sites = 0;
    std::int32_t mendules = 0;
    std::int32_t filtered = 0;
    std::int32_t files = 0;
    for (const auto& [url, site] : holder.GetSites()) {
        if (!site.HasContentFlag()) continue;
        ++sites;
        if (trace) LogLine("debug") << "Site: " << site.siteName;
        for (const MenduleRecord& mendule : site.mendules) {
            // Counted before the filter, so this covers all Mendules of flagged sites and
            // `filtered` only the selected ones. Sites without the flag add to neither.
            ++mendules;
            if (trace) LogLine("debug") << " checking filter: " << mendule.Title;
            if (!MatchesFilter(mendule, holder.Filter(), verbosity)) continue;
            ++filtered;
            if (trace) LogLine("debug") << " applicable mendule: " << mendule.Title;
            // Adds up per Mendule, so a file still to fetch that two Mendules want counts twice.
            files += MarkFilesForDownload(mendule, urls, cache, announce, verbosity, log);
        }
    }
    if (trace) {
        LogLine("debug") << "<<FRSiteMapHolder::MarkFilesFordownload, total files=" << files;
    }
    // This message ignores `announce`; only the totals below depend on it. A flagged site without
    // Mendules still counts as a site and prevents it.
    if (sites == 0) {
        log.PrintAndLog("Download requested, but no sites flagged for download.");
    } else if (announce == Announcement::On) {
        const std::string siteCount = std::to_string(sites);
        const std::string menduleCount = std::to_string(mendules);
        const std::string filteredCount = std::to_string(filtered);
        log.PrintAndLog(
            FormatText(
                LiteralFormatText("Number of sites = {sites}, mendules = {cnt}, filtered = {cntF}.")
                    .Append(siteCount)
                    .Append(menduleCount)
                    .Append(filteredCount))
                .view());
    }
    return files;
}
