#pragma once
// Flags for download the files of the Mendules that the holder's filter selects in the
// sites with a content flag, and says how many sites and Mendules it went through (or,
// without such sites, that there is nothing to download). `urls` must be the URL map
// manager the holder loads and saves. Main thread only; throws what
// MarkFilesForDownload throws, leaving the files before it marked.

#include <cstdint>

#include "history/downloadcache/download_cache.h"
#include "history/filechecks/mendule_download_marking.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

// The number of files flagged, summed over the Mendules.
[[nodiscard]] std::int32_t MarkFilesFordownload(FRSiteMapHolder& holder, const DownloadCache& cache,
                                                Announcement announce, Verbosity verbosity,
                                                FRUrlMapManager& urls = FRUrlMapManager::Instance(),
                                                ToolLogger& log = ToolLogger::Instance());
