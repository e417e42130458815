#include "tool/siteroad/site_folders.h"

#include <set>

#include "foundation/text/ascii_case.h"
#include "tool/gather/gather_names.h"

namespace {

// The names folders were given, lower-cased.
using TakenFolderNames = std::set<std::string>;

// "{stem}_{crc}", then "{stem}_{crc}_2", "_3"... until one is free, which it then takes.
// The stem gives way to "site" where the site's name leaves no room for the numbers.
std::string TakeDerivedFolderName(std::string_view stem, std::uint32_t crc,
                                  TakenFolderNames& taken) {
    const std::string crcSuffix = "_" + std::to_string(crc);
    for (unsigned number = 1;; ++number) {
        const std::string suffix =
            number == 1 ? crcSuffix : crcSuffix + "_" + std::to_string(number);
        std::string name = std::string(stem.size() + suffix.size() <= kLongestSiteFolderName
                                           ? stem
                                           : std::string_view("site")) +
                           suffix;
        if (taken.insert(LowerCaseCopy(name)).second) return name;
    }
}

}  // namespace

SiteFolders::SiteFolders(const FileLocation& root, const SiteRecordMap& sites) : root_(root) {
    // How many sites have each name that can name a folder, lower-cased.
    std::map<std::string, int> nameCounts;
    for (const auto& [url, site] : sites) {
        if (!SiteFolderName(site.siteName).IsEmpty()) ++nameCounts[LowerCaseCopy(site.siteName)];
    }
    const auto hasOwnName = [&nameCounts](const SiteRecord& site) {
        const auto count = nameCounts.find(LowerCaseCopy(site.siteName));
        return count != nameCounts.end() && count->second == 1;
    };
    TakenFolderNames taken;
    // The sites with names of their own choose first: their folders are named after them
    // whatever the other sites are called.
    for (const auto& [url, site] : sites) {
        if (!hasOwnName(site)) continue;
        taken.insert(LowerCaseCopy(site.siteName));
        folderNames_.emplace(url, site.siteName);
    }
    for (const auto& [url, site] : sites) {
        if (hasOwnName(site)) continue;
        const bool canNameFolder = !SiteFolderName(site.siteName).IsEmpty();
        folderNames_.emplace(url, TakeDerivedFolderName(canNameFolder ? site.siteName : "site",
                                                        SiteURLChecksum(url), taken));
    }
}

FileLocation SiteFolders::FolderOf(const std::string& siteURL) const {
    return FileLocation(root_, folderNames_.at(siteURL));
}
