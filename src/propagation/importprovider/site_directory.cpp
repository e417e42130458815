/*
 * Fills the lookup tables in one pass over the site map, and supplies the hash and equality on
 * which the URL table relies.
 */
#include "propagation/importprovider/site_directory.h"

#include "data/text/url_texts.h"

std::size_t SiteURLTailHash::operator()(std::string_view url) const noexcept {
    const std::string_view tail = url.size() > 8 ? url.substr(url.size() - 8) : url;
    // Each byte shifts the sum by four bits, so neighbouring bytes overlap: "AB" gives 0x41 * 16 +
    // 0x42 = 0x452.
    std::uint32_t hash = 0;
    for (const char c : tail) hash = hash * 16 + static_cast<unsigned char>(c);
    return hash;
}

// An unordered map needs equal keys to hash alike, so URLs that URLsEqual matches but whose tails
// hash differently must stay separate keys.
bool SiteURLKeyEqual::operator()(std::string_view a, std::string_view b) const {
    return SiteURLTailHash{}(a) == SiteURLTailHash{}(b) && URLsEqual(a, b);
}

SiteDirectory MakeSiteDirectory(const SiteMap& sites) {
    SiteDirectory directory;
    for (const auto& [key, site] : sites) {
        if (site.type == SiteType::Custom) continue;
        const std::int32_t id = site.siteID;
        directory.urls.push_back(site.gatherURL);
        directory.sitesById[id] = {site.name, site.gatherURL};
        directory.siteIdsByName[site.name] = id;
        // Both kinds of name share one table, so an effective name can also replace an earlier
        // site's plain name.
        if (site.effectiveName != site.name) directory.siteIdsByName[site.effectiveName] = id;
        directory.siteIdsByUrl[site.gatherURL] = id;
        directory.siteIdsByNumber[site.column2] = id;
    }
    return directory;
}
