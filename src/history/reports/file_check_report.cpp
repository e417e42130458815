/*
 * Prints two console reports, one on files to download and one on files to fetch by hand, without
 * downloading anything itself. Both take the same path: CheckSites walks the sites that have a
 * content flag and hands each to a lambda, which runs the file checks on the Mendules passing the
 * holder's filter and adds up the counts. A summary function then turns the totals into one of
 * three sentences. Totals start again at zero for each site.
 */
#include "history/reports/file_check_report.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/filechecks/mendule_file_checks.h"
#include "history/filters/matches_filter.h"

namespace {

// Announces the site on the console and "debug"; the caller checks its selected Mendules.
template <typename MenduleCheck>
void CheckSites(const FRSiteMapHolder& holder, std::string_view debugPrefix, ToolLogger& log,
                MenduleCheck check) {
    for (const auto& [url, site] : holder.GetSites()) {
        // A site without the flag gets no heading either, so it leaves no trace in the report.
        if (!site.HasContentFlag()) continue;
        log.PrintAndLog(
            FormatText(LiteralFormatText("{_crlf}Site [{sitename}]").Append(site.siteName)).view());
        if (IsLogChannelEnabled("debug")) LogLine("debug") << debugPrefix << site.siteName;
        // Runs after the heading, so whatever the check prints appears under its own site.
        check(site);
    }
}

void ReportSiteFiles(std::int32_t files, std::int32_t unique, std::int32_t downloads,
                     ToolLogger& log) {
    // Has to be tested first: with no files, downloads is 0 as well, and the next branch would
    // claim that all files are in the cache. With 5 files, 4 unique and 0 downloads, the second
    // branch applies.
    if (files == 0) {
        log.PrintAndLog("No files to downloaded.");
    } else if (downloads == 0) {
        log.PrintAndLog(
            FormatText(LiteralFormatText("Total number of files to download = {files} "
                                         "({uniqueCnt} unique), All files are in cache folder.")
                           .Append(std::to_string(files))
                           .Append(std::to_string(unique)))
                .view());
    } else {
        log.PrintAndLog(
            FormatText(LiteralFormatText("Total number of files to download = {files} "
                                         "({uniqueCnt} unique), {downloads} files not in cache "
                                         "folder.")
                           .Append(std::to_string(files))
                           .Append(std::to_string(unique))
                           .Append(std::to_string(downloads)))
                .view());
    }
}

void ReportSiteManualFiles(std::int32_t manual, std::int32_t notInCache, ToolLogger& log) {
    // Same order as above: zero manual files also means zero missing ones. The {sites} placeholder
    // receives the number of manual files, not of sites.
    if (manual == 0) {
        log.PrintAndLog("No files needs to be downloaded manually.");
    } else if (notInCache == 0) {
        log.PrintAndLog(
            FormatText(LiteralFormatText("Total number of files needs to be downloaded manually = "
                                         "{sites}, All files are in cache folder.")
                           .Append(std::to_string(manual)))
                .view());
    } else {
        log.PrintAndLog(
            FormatText(LiteralFormatText("Total number of files needs to be downloaded manually = "
                                         "{sites}, {files} files not in cache folder.")
                           .Append(std::to_string(manual))
                           .Append(std::to_string(notInCache)))
                .view());
    }
}

}  // namespace

void CheckMenduleFiles(const FRSiteMapHolder& holder, FRUrlMapManager& urls,
                       const DownloadCache& cache, ToolLogger& log) {
    log.PrintAndLog("Checking files to download...");
    CheckSites(holder, "CheckMendules-Site: ", log, [&](const SiteRecord& site) {
        std::int32_t mendules = 0;
        std::int32_t files = 0;
        // Kept for one site only, so a file that two sites share counts as unique in both.
        DistinctTextList allKeys;
        DistinctTextList keysToDownload;
        for (const MenduleRecord& mendule : site.mendules) {
            if (!MatchesFilter(mendule, holder.Filter(), Verbosity::Quiet)) continue;
            std::int32_t fileCount = 0;
            // fileCount is this Mendule's own, while the two lists grow from one Mendule to the
            // next. Two Mendules with 3 and 2 files, one of them shared, give 5 files but 4
            // unique.
            CheckFiles(mendule, urls, cache, fileCount, allKeys, keysToDownload, log);
            ++mendules;
            files += fileCount;
        }
        const auto unique = static_cast<std::int32_t>(allKeys.Values().size());
        // Counts distinct keys, so a missing file named by several Mendules is one download.
        const auto downloads = static_cast<std::int32_t>(keysToDownload.Values().size());
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << mendules << " mendules, " << files << " files (" << unique
                             << " unique) " << downloads << " need to download.";
        }
        ReportSiteFiles(files, unique, downloads, log);
    });
    log.PrintAndLog("Checking completed.");
}

void CheckManualFiles(const FRSiteMapHolder& holder, FRUrlMapManager& urls,
                      const DownloadCache& cache, ToolLogger& log) {
    log.PrintAndLog("Checking files to manually download...");
    CheckSites(holder, "CheckManualFiles-Site: ", log, [&](const SiteRecord& site) {
        std::int32_t mendules = 0;
        std::int32_t manual = 0;
        // Plain sums with no list of keys behind them: a manual file named by two Mendules counts
        // twice, unlike the downloads above.
        std::int32_t notInCache = 0;
        for (const MenduleRecord& mendule : site.mendules) {
            if (!MatchesFilter(mendule, holder.Filter(), Verbosity::Quiet)) continue;
            std::int32_t manualCount = 0;
            std::int32_t missing = 0;
            // The MenduleRecord argument selects the overload for a single Mendule, so this is not
            // a recursive call.
            CheckManualFiles(mendule, urls, cache, manualCount, missing, log);
            ++mendules;
            manual += manualCount;
            notInCache += missing;
        }
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << mendules << " mendules, " << manual << " manual files, "
                             << notInCache << " need to download.";
        }
        ReportSiteManualFiles(manual, notInCache, log);
    });
    log.PrintAndLog("Checking completed.");
}
