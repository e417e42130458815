#pragma once
// The server's site name map (SITENAMEMAP) and the statements that subscribe sites,
// update their mastheads and unsubscribe them, for either back end (the DXQ statements
// or the SQL Server procedures). Subscription and unsubscription write SITENAMEMAP and
// SITES in one nested transaction: a failure leaves neither changed. Driver failures
// throw the ODBC exception family; a first statement that touches no row throws
// NothingReturnedFromQuery. One thread per connection.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/date_time.h"
#include "serverdb/connection/server_database.h"

struct SiteNameRecord {
    std::string siteURL;
    std::string siteName;
    std::string undecoratedSiteName;
    std::int32_t siteID = 0;
};

using SiteNameMap = std::map<std::string, SiteNameRecord, std::less<>>;

// The action site's ID; 0 when there is none.
[[nodiscard]] std::int32_t SelectActionSiteID(const ServerDatabase& database);
// Replaces the map's contents with the table's rows, by site URL.
void LoadSiteNameMap(const ServerDatabase& database, SiteNameMap& map);
[[nodiscard]] const SiteNameRecord* FindSiteNameRecord(const SiteNameMap& map,
                                                       std::string_view siteURL);

// The text SITES.Tag holds for a site: "actionsite" for the action site (its
// undecorated name "ActionSite" in any case), else the URL's last segment; empty (NULL)
// without a path.
[[nodiscard]] std::string SiteTag(std::string_view undecoratedSiteName, std::string_view siteURL);

void UpdateSite(const ServerDatabase& database, std::int32_t siteID,
                std::string_view undecoratedSiteName, std::string_view siteURL,
                std::string_view masthead);

struct SiteSubscription {
    std::int32_t siteID = 0;
    std::string undecoratedSiteName;
    std::string siteURL;
    std::string masthead;
    std::uint8_t subscriptionMode = 0;
    std::string subscribeMessage;    // UTF-8
    std::string unsubscribeMessage;  // UTF-8
    std::string subscriptionGroup;   // bytes, may be empty
    // The row's expected modification time in microseconds since 1970 (UTC), cut to
    // seconds; 0 overwrites whatever the row holds.
    TimeInterval modificationTime = 0;
};

void SubscribeSite(const ServerDatabase& database, const SiteSubscription& subscription);

void UnsubscribeSite(const ServerDatabase& database, std::string_view siteURL,
                     std::string_view unsubscribeMessage, std::string_view masthead,
                     TimeInterval modificationTime);
