#pragma once
// The cache folder of the operations that only read it (the checks and the resync): the
// -cache value resolved against the tool folder, which must exist; its cache database;
// and the cache check that re-indexes it. Main thread; the check blocks until the folder
// is walked.

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "history/downloadcache/download_cache.h"
#include "history/toollog/tool_logger.h"

inline constexpr std::string_view kCacheDatabaseName = "FerrioCache.db";

// "Cache Folder {folder} does not exist."
class CacheNotFound : public ExceptionPL {
public:
    explicit CacheNotFound(const FileLocation& folder);
};

[[nodiscard]] FileLocation CacheDatabaseFile(const FileLocation& cacheFolder);

// The resolved folder (with the resolution's notices); CacheNotFound, after a "critical"
// line, when no folder stands there. A value no folder may have throws the name errors.
[[nodiscard]] FileLocation FindCacheFolder(const FileLocation& toolFolder,
                                           std::string_view cacheValue, ToolLogger& log);

// Re-indexes the files new or changed in the cache folder, between its two notices.
void RunCacheCheck(DownloadCache& cache, ToolLogger& log);
