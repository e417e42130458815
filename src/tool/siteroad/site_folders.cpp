#include "tool/siteroad/site_folders.h"

#include <optional>

#include "foundation/text/ascii_case.h"
#include "tool/gather/gather_names.h"

namespace {

// The name a site's own folder takes, lower-cased; none for a name that cannot name a
// folder (its folder is named after its URL).
std::optional<std::string> FolderNameKey(std::string_view siteName) {
    if (SiteFolderName(siteName).IsEmpty()) return std::nullopt;
    return LowerCaseCopy(siteName);
}

}  // namespace

SiteFolders::SiteFolders(const FileLocation& root, const SiteRecordMap& sites) : root_(root) {
    std::set<std::string> seen;
    for (const auto& [url, site] : sites) {
        std::optional<std::string> key = FolderNameKey(site.siteName);
        if (!key) continue;
        if (!seen.insert(*key).second) sharedNames_.insert(std::move(*key));
    }
}

FileLocation SiteFolders::FolderOf(std::string_view siteName, std::string_view siteURL) const {
    if (!sharedNames_.contains(LowerCaseCopy(siteName))) {
        return SiteFolderLocation(root_, siteName, siteURL);
    }
    const std::string ownName =
        std::string(siteName) + "_" + std::to_string(SiteURLChecksum(siteURL));
    return SiteFolderLocation(root_, ownName, siteURL);
}
