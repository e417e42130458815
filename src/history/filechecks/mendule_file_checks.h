#pragma once
// The file reports of one Mendule: the files still to fetch are printed under the
// Mendule's title (once, before its first such file) with their URLs. The key lists
// collect size ":" hash texts over many Mendules, each key once. Main thread only;
// throws what IsFileInCache throws for a record whose hash is not a digest.

#include <cstdint>

#include "history/downloadcache/download_cache.h"
#include "history/filtervalues/distinct_text_list.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "model/records/mendule_record.h"

// Automatic files: every file with a URL record goes to allKeys; those neither
// downloaded nor cached are printed and go to keysToDownload. fileCount becomes the
// number of the Mendule's files.
void CheckFiles(const MenduleRecord& mendule, FRUrlMapManager& urls, const DownloadCache& cache,
                std::int32_t& fileCount, DistinctTextList& allKeys,
                DistinctTextList& keysToDownload, ToolLogger& log = ToolLogger::Instance());

// Manual files: those the cache lacks are printed and counted in notInCache, whatever
// their records' downloaded marks say. manualCount becomes the number of manual files.
void CheckManualFiles(const MenduleRecord& mendule, FRUrlMapManager& urls,
                      const DownloadCache& cache, std::int32_t& manualCount,
                      std::int32_t& notInCache, ToolLogger& log = ToolLogger::Instance());
