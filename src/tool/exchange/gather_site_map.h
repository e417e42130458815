#pragma once
// The sites of a gathering road, keyed by URL (URLs that URLsEqual calls equal are one
// key) and gathered in map order: per site its URL, name, list flag, stored version,
// the date of the last gather that gave a new version and whether it changed in this
// run. Values; one thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/time/date_time.h"
#include "history/requestsites/request_site_versions.h"

struct GatherSiteRecord {
    std::string url;
    std::string name;
    // "A", "G", "R" and "Q" ask for a gather; "R" and "Q" also force it.
    char listFlag = 'A';
    std::uint32_t version = 0;
    std::optional<TimeInterval> gatherDate;
    bool modified = false;

    [[nodiscard]] bool HasGatherFlag() const;
    [[nodiscard]] bool IsForced() const;
    // Stores the version, marks the site modified and dates the gather now (UTC).
    void SetGatheredVersion(std::uint32_t gatheredVersion);
};

using GatherSiteMap = std::map<std::string, GatherSiteRecord, URLOrder>;

// One record per URL of the request, named by its URL, held version as its version and
// gathered without force: first the sites, then the Web UI sites, which replace a site of
// an equal URL.
GatherSiteMap MakeSiteMapCopy(const SiteVersionMap& sites, const SiteVersionMap& webUISites);
