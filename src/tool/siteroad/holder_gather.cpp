/*
 * Lets GatherSites work on a copy of the holder's sites and carries the results back. The copy has
 * the same URLs as keys, and only records the loop marked modified are written to the holder, on
 * the normal path and on an exception alike. A check passed into the loop refuses the sites whose
 * server is not configured.
 */
#include "tool/siteroad/holder_gather.h"

#include <algorithm>

#include "data/text/url_texts.h"
#include "tool/exchange/gather_sites.h"
#include "tool/settings/vendor_servers.h"

namespace {

// The holder keeps "R" and "Q" as "A" and "G" with a forced gather.
char GatherFlagOf(const SiteRecord& site) {
    if (site.forceGather) return site.flag == "A" ? 'R' : 'Q';
    // An empty flag counts as "N"; front() must not be called on an empty string.
    return site.flag.empty() ? 'N' : site.flag.front();
}

GatherSiteMap MakeGatherSiteMap(const FRSiteMapHolder& holder) {
    GatherSiteMap map;
    for (const auto& [url, site] : holder.GetSites()) {
        GatherSiteRecord record;
        record.url = url;
        record.name = site.siteName;
        record.listFlag = GatherFlagOf(site);
        // Cast directly, a stored -1 would become 4294967295 and every offered version would look
        // older.
        record.version = static_cast<std::uint32_t>(std::max(site.version, 0));
        record.gatherDate = site.gatherDate;
        map.emplace(url, std::move(record));
    }
    return map;
}

void StoreGatheredVersions(const GatherSiteMap& gathered, FRSiteMapHolder& holder) {
    for (const auto& [url, record] : gathered) {
        // Skipping the untouched records keeps the holder unmodified after a run that brought
        // nothing new.
        if (!record.modified) continue;
        SiteRecord& site = holder.GetSites().at(url);
        site.version = static_cast<std::int32_t>(record.version);
        site.gatherDate = record.gatherDate;
        site.gathered = true;
        holder.MarkModified();
    }
}

// The built-in support address only stands in for the unset setting, and the WebUI
// Common site lies on its server: fetching either would fail with a name-resolution
// error that does not say what to configure.
SiteGatherCheck MakeUnconfiguredSiteCheck(const FRSiteMapHolder& holder) {
    // An empty check refuses no site. It is returned when the support site has another address
    // than the built-in one, or when the setting is present.
    if (!URLsEqual(holder.GetSupportSiteURL(), FRSiteMapHolder::kDefaultSupportSiteURL) ||
        ReadSupportSiteAddress()) {
        return {};
    }
    return [support = holder.GetSupportSiteURL(),
            common = holder.GetWebUICommonSiteURL()](const GatherSiteRecord& site) {
        if (URLsEqual(site.url, support) || URLsEqual(site.url, common)) {
            throw MissingVendorServerSetting(kSupportSiteAddressSetting);
        }
    };
}

}  // namespace

void GatherHolderSites(FRSiteMapHolder& holder, std::int32_t& count, GatherFailureList& failures,
                       const GatherSettings& settings, ProgressReceiver& progress,
                       Interruptor& interruptor, const SiteFolders& folders,
                       const FileLocation& archiveFolder) {
    GatherSiteMap sites = MakeGatherSiteMap(holder);
    const SiteGatherCheck check = MakeUnconfiguredSiteCheck(holder);
    const SiteFolderChoice folderOf = [&folders](const GatherSiteRecord& site) {
        return folders.FolderOf(site.url);
    };
    try {
        GatherSites(sites, count, failures, settings, progress, interruptor, folderOf,
                    archiveFolder, check);
    } catch (...) {
        // Versions gathered before a cancel are stored before the exception goes on.
        StoreGatheredVersions(sites, holder);
        throw;
    }
    StoreGatheredVersions(sites, holder);
}
