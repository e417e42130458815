/*
 * Counts a Mendule's references and gathers the keys of its automatic files, reading only the URL
 * map and not the cache.
 */
#include "history/filechecks/mendule_file_count.h"

void CountFiles(const MenduleRecord& mendule, const FRUrlMapManager& urls, std::int32_t& fileCount,
                std::int32_t& manualCount, DistinctTextList& allKeys,
                DistinctTextList& downloadedKeys) {
    fileCount = static_cast<std::int32_t>(mendule.Files.size());
    manualCount = static_cast<std::int32_t>(mendule.ManualFiles.size());
    for (const auto& [hash, size] : mendule.Files) {
        const std::string key = UrlKey(size, hash);
        // Added before the lookup, so a file without a URL record is collected too, unlike in
        // CheckFiles.
        allKeys.Add(key);
        const auto found = urls.Automatic().find(key);
        if (found != urls.Automatic().end() && found->second.Downloaded) downloadedKeys.Add(key);
    }
}
