/*
 * Joins what the sites say with what the URL map knows: the walk over sites and Mendules decides
 * which references count, and the map supplies the URL and hash algorithm for each. The key built
 * for a reference fixes both its place in the result and what counts as a duplicate.
 */
#include "history/filelists/file_list_entries.h"

#include <vector>

#include "history/filters/matches_filter.h"

namespace {

constexpr std::size_t kMenduleIdDigits = 9;

}  // namespace

std::string FileListEntryKey(std::string_view siteName, std::uint32_t menduleId,
                             std::string_view hash) {
    const std::string id = std::to_string(menduleId);
    std::string key(siteName);
    key += ':';
    // 4711 has four digits and gets five zeros. The test keeps the unsigned subtraction from
    // wrapping for ten digits.
    if (id.size() < kMenduleIdDigits) key.append(kMenduleIdDigits - id.size(), '0');
    key += id;
    key += hash;
    return key;
}

FileListEntries CollectFileListEntries(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                                       DownloadKind kind) {
    const UrlMap& map = kind == DownloadKind::Manual ? urls.Manual() : urls.Automatic();
    FileListEntries entries;
    for (const auto& [siteUrl, site] : holder.GetSites()) {
        if (!site.HasContentFlag()) continue;
        // Entered before the Mendules are looked at, so a site that yields no record is still
        // named.
        entries.siteNames[site.siteId] = site.siteName;
        for (const MenduleRecord& mendule : site.mendules) {
            if (!MatchesFilter(mendule, holder.Filter(), Verbosity::Quiet)) continue;
            const std::vector<TextPair>& references =
                kind == DownloadKind::Manual ? mendule.ManualFiles : mendule.Files;
            for (const auto& [hash, size] : references) {
                const auto found = map.find(UrlKeyOfKind(kind, size, hash));
                if (found == map.end()) continue;
                const UrlRecord& record = found->second;
                // try_emplace keeps the first record under a key.
                entries.records.try_emplace(
                    FileListEntryKey(site.siteName, mendule.MenduleId, hash),
                    FileListRecord{size, hash, record.HashAlgorithm, record.Url, site.siteId,
                                   mendule.MenduleId});
            }
        }
    }
    return entries;
}
