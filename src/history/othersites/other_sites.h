#pragma once
// The other sites of the site map holder, brought in line with an other-sites folder:
// each "*.emdm" file's masthead is read and verified through the masthead cache (as an
// enterprise or action site's); a new gather address becomes an other site with flag N
// and the next siteId, and the other sites no file names any more are marked deleted. A
// masthead that cannot be read or verified is reported with LogError and skipped, so its
// site is not listed. A missing folder holds no files. Main thread.

#include <cstdint>

#include "crypto/masthead/masthead_cache.h"
#include "foundation/files/file_location.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"

inline constexpr std::string_view kOtherSiteFilePattern = "*.emdm";

// Announce: the opening line with the folder and the closing count.
enum class OtherSitesAnnounce { Off, On };

// The number of verified mastheads.
std::int32_t ScanOtherSites(FRSiteMapHolder& holder, const FileLocation& folder,
                            OtherSitesAnnounce announce, MastheadCache& mastheads, ToolLogger& log);

// Every other site marked deleted, and the holder modified.
void MarkOtherSitesDeleted(FRSiteMapHolder& holder);
