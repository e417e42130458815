#pragma once
// The two file checks over the holder's sites with a content flag, in map order: per
// site the files of the Mendules the holder's filter selects are checked against the URL
// map and the cache, the files still missing listed under their Mendules, and a total
// line printed. Messages go through the logger, the per-site counts to "debug". Changes
// nothing. Main thread; throws what the Mendule checks throw for a hash that is no digest.

#include "history/downloadcache/download_cache.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"

// Files to download: already downloaded or cached files are not missing.
void CheckMenduleFiles(const FRSiteMapHolder& holder, FRUrlMapManager& urls,
                       const DownloadCache& cache, ToolLogger& log = ToolLogger::Instance());
// Files to download manually: only the cache decides what is missing.
void CheckManualFiles(const FRSiteMapHolder& holder, FRUrlMapManager& urls,
                      const DownloadCache& cache, ToolLogger& log = ToolLogger::Instance());
