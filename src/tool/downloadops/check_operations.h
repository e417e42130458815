#pragma once
// -checkmendule, -checkmanual and -resync: the existing cache folder of -cache re-indexed,
// then per content site the files of the filtered Mendules still to download, or to fetch
// by hand, reported through the log; or the history's file rows marked downloaded exactly
// when the cache holds their file. The cache index is saved when the operation ends.
// Main thread; CacheNotFound for a missing folder, the name errors for a -cache value no
// folder may have, NoUrlForResync, and the cache database's, the history's and the
// reports' failures as they are.

#include <string_view>

#include "foundation/files/file_location.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

void RunCheckMendule(const FileLocation& toolFolder, std::string_view cacheValue,
                     const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log);
void RunCheckManual(const FileLocation& toolFolder, std::string_view cacheValue,
                    const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log);
// historyFile: the history database, which the resync opens on its own connection.
void ResyncCache(const FileLocation& toolFolder, std::string_view cacheValue,
                 const FileLocation& historyFile, Verbosity verbose, Verbosity debug,
                 FRUrlMapManager& urls, ToolLogger& log);
