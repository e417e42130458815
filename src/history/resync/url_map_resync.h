#pragma once
// Resync: makes the downloaded marks of the history's automatic files match the download
// cache and saves them. Opens the history database itself (busy time-out 2147483647 ms)
// and writes every automatic row in one exclusive transaction that a failure rolls back.
// The loaded records stay in the URL map. Main thread; SQLite failures raise
// SQLite::Error, a history without automatic files NoUrlForResync, before any write.

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "history/downloadcache/download_cache.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

// "No File information in database. You need to gather sites before performing -resync."
class NoUrlForResync : public ExceptionPL {
public:
    NoUrlForResync();
};

// Verbose prints "File information loaded."; trace writes a "debug" line per file. A
// record whose algorithm and hash are no usable digest is never counted as cached.
void Resync(FRUrlMapManager& urls, const FileLocation& historyDatabase, const DownloadCache& cache,
            Verbosity verbose, Verbosity trace, ToolLogger& log);
