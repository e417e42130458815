/*
 * Looks up the payload files of one Mendule in the map of their kind and sets Used on the records
 * found.
 */
#include "history/urls/mark_used_urls.h"

#include "history/urls/fr_url_map_manager.h"

std::int32_t MarkUsedUrls(const MenduleRecord& mendule, FRUrlMapManager& urls) {
    std::int32_t marked = 0;
    const auto mark = [&marked](UrlMap::iterator found, const UrlMap& map) {
        if (found == map.end()) return;
        found->second.Used = true;
        // Counts references, not distinct records: a pair listed twice adds two.
        ++marked;
    };
    for (const auto& [hash, size] : mendule.Files) mark(urls.Find(size, hash), urls.Automatic());
    for (const auto& [hash, size] : mendule.ManualFiles) {
        mark(urls.FindManual(size, hash), urls.Manual());
    }
    return marked;
}
