/*
 * Decides from a site's flag whether it is gathered and whether its Mendules count, and refills or
 * counts those Mendules. A reload sets contentsChanged, the mark that makes the holder's next save
 * with contents write the Mendules.
 */
#include "history/sites/site_record.h"

#include "foundation/log/log_line.h"
#include "history/menduleloading/load_mendules_from_site.h"
#include "history/urls/mark_used_urls.h"

SiteRecord::SiteRecord(std::string_view name, std::int32_t siteVersion,
                       std::optional<TimeInterval> lastGather, std::string_view siteFlag,
                       std::uint32_t id, bool isListed)
    : flag(siteFlag),
      version(siteVersion),
      gatherDate(lastGather),
      siteName(name),
      siteId(id),
      listed(isListed) {}

// The two flag sets overlap only in "A" and "R": "D" has contents but isn't gathered, "G" and "Q"
// are gathered without counting as contents.
bool SiteRecord::HasContentFlag() const { return flag == "A" || flag == "D" || flag == "R"; }

bool SiteRecord::HasGatherFlag() const {
    return flag == "A" || flag == "G" || flag == "R" || flag == "Q";
}

std::int32_t SiteRecord::CountUsedUrls(FRUrlMapManager& urls) const {
    std::int32_t count = 0;
    // Sums over Mendules, so a URL used by two of them counts twice.
    for (const MenduleRecord& mendule : mendules) count += MarkUsedUrls(mendule, urls);
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "Mendule count = " << mendules.size();
    return count;
}

void SiteRecord::ReloadMendules(const FileLocation& folder, UrlReplacement replacement,
                                Verbosity verbosity, FRUrlMapManager& urls, ToolLogger& log,
                                bool& hasManualFiles) {
    // Emptying and marking come before the load, so a load that throws still leaves the site
    // marked as changed.
    mendules.clear();
    contentsChanged = true;
    ClearValueLists();
    LoadMendulesFromSite(folder, siteName, replacement, verbosity, mendules, filterValues,
                         hasManualFiles, urls, log);
    if (verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug")) {
        LogLine("debug") << "mendule count = " << mendules.size();
    }
}
