#include "tool/siteroad/site_folders.h"

#include <optional>

#include "foundation/errors/failure_context.h"
#include "foundation/files/file_name.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/outside_text.h"
#include "tool/gather/gather_names.h"

namespace {

// The name a site's own folder takes, lower-cased; none for a name that gives no folder
// name (its folder is named after its URL) or that no folder may have (its gather fails).
std::optional<std::string> FolderNameKey(std::string_view siteName) {
    try {
        if (FileName(siteName).IsEmpty()) return std::nullopt;
    } catch (const DebuggableException&) {
        return std::nullopt;
    }
    return LowerCaseCopy(siteName);
}

}  // namespace

SiteFolders::SiteFolders(const FileLocation& root, const SiteMap& sites) : root_(root) {
    std::set<std::string> seen;
    for (const auto& [url, site] : sites) {
        std::optional<std::string> key = FolderNameKey(site.siteName);
        if (!key) continue;
        if (!seen.insert(*key).second) sharedNames_.insert(std::move(*key));
    }
}

FileLocation SiteFolders::FolderOf(std::string_view siteName, std::string_view siteURL) const {
    FileLocation folder;
    try {
        folder = SiteFolderLocation(root_, siteName, siteURL);
    } catch (...) {
        RethrowWithContext("The site name \"" + QuoteOutsideText(siteName) +
                           "\" cannot name the site's folder");
    }
    if (!sharedNames_.contains(LowerCaseCopy(siteName))) return folder;
    const std::string ownName =
        std::string(siteName) + "_" + std::to_string(SiteURLChecksum(siteURL));
    return SiteFolderLocation(root_, ownName, siteURL);
}
