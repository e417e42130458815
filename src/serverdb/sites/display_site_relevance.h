#pragma once
// The site-level relevance that a subscribed site's current file list carries, for
// display: the list kept in BLOBFIELDS is read only when its signers may publish under
// the signers of the site's masthead kept in SITENAMEMAP, and that masthead's signature
// is checked first. A bad masthead or list is logged on "debug" and gives an empty text;
// a site without a current file list gives an empty text silently. Driver failures of
// the query throw the ODBC exception family. Requires the crypto library to be started.
// One thread per connection.

#include <cstdint>
#include <string>

#include "serverdb/connection/server_database.h"

[[nodiscard]] std::string GetDisplaySiteRelevance(const ServerDatabase& database,
                                                  std::uint32_t siteID);
