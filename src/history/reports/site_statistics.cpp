/*
 * Sums the per-Mendule counts, while the two key lists live across the whole loop, so a key that
 * several Mendules name is counted once in the unique and cached figures.
 */
#include "history/reports/site_statistics.h"

#include "history/filechecks/mendule_file_count.h"

SiteStatistics GetStatistics(const SiteRecord& site, const FRUrlMapManager& urls) {
    SiteStatistics statistics;
    DistinctTextList allKeys;
    DistinctTextList downloadedKeys;
    for (const MenduleRecord& mendule : site.mendules) {
        // Fresh zeros for each Mendule keep an earlier Mendule's count from being added again.
        std::int32_t files = 0;
        std::int32_t manual = 0;
        CountFiles(mendule, urls, files, manual, allKeys, downloadedKeys);
        statistics.files += files;
        statistics.manual += manual;
    }
    statistics.mendules = static_cast<std::int32_t>(site.mendules.size());
    statistics.unique = static_cast<std::int32_t>(allKeys.Values().size());
    statistics.cached = static_cast<std::int32_t>(downloadedKeys.Values().size());
    return statistics;
}
