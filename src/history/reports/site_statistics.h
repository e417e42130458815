#pragma once
// The counts the status report shows for one site, taken over all its Mendules from the
// URL map without changing either. Main thread; throws only for allocation.

#include <cstdint>

#include "history/sites/site_record.h"
#include "history/urls/fr_url_map_manager.h"

struct SiteStatistics {
    std::int32_t mendules = 0;
    // Download files summed over the Mendules; a file two Mendules name counts twice.
    std::int32_t files = 0;
    // Distinct file keys among those files.
    std::int32_t unique = 0;
    std::int32_t manual = 0;
    // Distinct file keys whose URL record says the file is downloaded.
    std::int32_t cached = 0;
};

[[nodiscard]] SiteStatistics GetStatistics(const SiteRecord& site, const FRUrlMapManager& urls);
