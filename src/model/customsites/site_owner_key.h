#pragma once
// The owner of a site in the server's maps: a database site id, a custom site name, a
// user id or a computer id, in that order of alternatives; ids are signed 32-bit.
// Values only; any thread.

#include <cstdint>
#include <variant>

#include "model/customsites/custom_site_name.h"

struct DatabaseSiteId {
    std::int32_t value = 0;
};
struct OwnerUserId {
    std::int32_t value = 0;
};
struct OwnerComputerId {
    std::int32_t value = 0;
};

using SiteOwnerKey = std::variant<DatabaseSiteId, CustomSiteName, OwnerUserId, OwnerComputerId>;

// Keys of different alternatives sort by the alternative's position; ids of one
// alternative by signed value; custom site names by TextRangeLess of their names.
[[nodiscard]] bool SignedIdKeyLess(const SiteOwnerKey& a, const SiteOwnerKey& b);
