#pragma once
// Marks the automatic files of one Mendule for this run's download: a file the cache
// already holds is recorded as downloaded instead (and announced when asked), so a
// later Mendule with the same file passes it silently. Manual files are left alone.
// Main thread only; throws what IsFileInCache throws for a record whose hash is not a
// digest, leaving the files before it marked.

#include <cstdint>

#include "history/downloadcache/download_cache.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

// Whether the marking prints what it finds in the cache.
enum class Announcement { Off, On };

// The number of files newly flagged "Y"; a file is counted once per Mendule that flags it.
[[nodiscard]] std::int32_t MarkFilesForDownload(const MenduleRecord& mendule, FRUrlMapManager& urls,
                                                const DownloadCache& cache, Announcement announce,
                                                Verbosity verbosity,
                                                ToolLogger& log = ToolLogger::Instance());
