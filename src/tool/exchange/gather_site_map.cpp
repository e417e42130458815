#include "tool/exchange/gather_site_map.h"

#include <utility>

bool GatherSiteRecord::HasGatherFlag() const {
    return listFlag == 'A' || listFlag == 'G' || IsForced();
}

bool GatherSiteRecord::IsForced() const { return listFlag == 'R' || listFlag == 'Q'; }

void GatherSiteRecord::SetGatheredVersion(std::uint32_t gatheredVersion) {
    version = gatheredVersion;
    modified = true;
    gatherDate = GetCurrentSystemTime();
}

GatherSiteMap MakeSiteMapCopy(const SiteVersionMap& sites, const SiteVersionMap& webUISites) {
    GatherSiteMap map;
    for (const SiteVersionMap* versions : {&sites, &webUISites}) {
        for (const auto& [url, version] : *versions) {
            // erase first: an equal URL of another spelling takes the later key too.
            map.erase(url);
            GatherSiteRecord record;
            record.url = url;
            // A request names its sites by URL alone, and so do their messages.
            record.name = url;
            record.version = version;
            map.emplace(url, std::move(record));
        }
    }
    return map;
}
