/*
 * Prints the report in one pass over the holder's sites: a site with a version above 0 gets its
 * block at once, and the others are merely counted for the closing line. The figures in a block
 * are worked out afresh from the site's Mendules and the URL map.
 */
#include "history/reports/status_report.h"

#include <string>

#include "foundation/templates/message_template.h"
#include "foundation/time/date_time.h"
#include "history/reports/site_statistics.h"

namespace {

// A gathered site always has a gather date; the epoch stands in should one be missing.
void PrintSiteBlock(const SiteRecord& site, const FRUrlMapManager& urls, ToolLogger& log) {
    log.PrintAndLog(FormatText(LiteralFormatText("Site [{site}]").Append(site.siteName)).view());
    // The default zone offset gives UTC, so a date of 0 reads "Thu, 01 Jan 1970 00:00:00 +0000".
    const auto date = FormatTimeIntervalAsDateTime(site.gatherDate.value_or(0), ZoneOffset{});
    log.PrintAndLog(FormatText(LiteralFormatText("  Version: {ver}, Last Gathered: {date}")
                                   .Append(std::to_string(site.version))
                                   .Append(date))
                        .view());
    const SiteStatistics counts = GetStatistics(site, urls);
    // The values are appended in the order of the placeholders, which differs from the field order
    // of SiteStatistics: cached comes before manual here.
    log.PrintAndLog(
        FormatText(LiteralFormatText("  {mendules} mendules, {files} files ({unique} unique, "
                                     "{cache} cached), {manu} files to download manually.")
                       .Append(std::to_string(counts.mendules))
                       .Append(std::to_string(counts.files))
                       .Append(std::to_string(counts.unique))
                       .Append(std::to_string(counts.cached))
                       .Append(std::to_string(counts.manual)))
            .view());
}

}  // namespace

void PrintStatus(const FRSiteMapHolder& holder, const FRUrlMapManager& urls, ToolLogger& log) {
    // The test comes before the loop, so an uninitialised holder prints no block even if it
    // already contains gathered sites.
    if (!holder.IsInitialised()) {
        log.PrintAndLog("Site Manager Not Initialized.");
        return;
    }
    std::size_t gathered = 0;
    std::size_t notGathered = 0;
    for (const auto& [url, site] : holder.GetSites()) {
        // Negative versions count as not gathered too.
        if (site.version <= 0) {
            ++notGathered;
            continue;
        }
        PrintSiteBlock(site, urls, log);
        ++gathered;
    }
    // The file figure is the size of the whole automatic URL map, so it includes records that no
    // reported site names and can exceed the sum of the blocks' unique counts.
    log.PrintAndLog(FormatText(LiteralFormatText("TOTAL: {cnt} sites {ucnt} unique files.")
                                   .Append(std::to_string(gathered))
                                   .Append(std::to_string(urls.Automatic().size())))
                        .view());
    if (notGathered > 0) {
        log.PrintAndLog(
            FormatText(
                LiteralFormatText("{cnt} sites not gathered.").Append(std::to_string(notGathered)))
                .view());
    }
}
