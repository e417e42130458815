#pragma once
// An index over the subscribed sites that have a site ID (custom sites, which
// have none, are left out): their URLs in map order, and their IDs by ID, name,
// number and URL; a later site with the same key overwrites the earlier value.
// A plain value; MakeSiteDirectory is pure. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "serverdb/sites/subscribed_sites.h"

// Hashes a URL over its last eight bytes (all of them when shorter).
struct SiteURLTailHash {
    std::size_t operator()(std::string_view url) const noexcept;
};
// URLs are one key when their tail hashes agree and URLsEqual calls them equal.
struct SiteURLKeyEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};

struct SiteDirectory {
    std::vector<std::string> urls;
    // (name, URL) of each site.
    std::map<std::int32_t, std::pair<std::string, std::string>> sitesById;
    // The name and, where it differs, the effective name; byte-wise order.
    std::map<std::string, std::int32_t> siteIdsByName;
    // Keyed by the site's number (column 2 of fetch_sites).
    std::map<std::int32_t, std::int32_t> siteIdsByNumber;
    std::unordered_map<std::string, std::int32_t, SiteURLTailHash, SiteURLKeyEqual> siteIdsByUrl;
};

[[nodiscard]] SiteDirectory MakeSiteDirectory(const SiteMap& sites);
