/*
 * Finds a cache folder that must already exist, names the database file inside it, and has an
 * opened cache rescan its files. A missing folder is reported and thrown as CacheNotFound; nothing
 * here creates it.
 */
#include "tool/downloadops/cache_folder.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/threads/manual_reset_event.h"
#include "tool/folders/entry_checks.h"
#include "tool/folders/option_folders.h"

CacheNotFound::CacheNotFound(const FileLocation& folder)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText("Cache Folder {folder} does not exist.").Append(folder.GetText()))
              .view()}) {}

FileLocation CacheDatabaseFile(const FileLocation& cacheFolder) {
    return FileLocation(cacheFolder, kCacheDatabaseName);
}

FileLocation FindCacheFolder(const FileLocation& toolFolder, std::string_view cacheValue,
                             ToolLogger& log) {
    FileLocation folder = ResolveCacheFolder(toolFolder, cacheValue, log);
    // Tested after the value is resolved, so the message names the folder that was actually looked
    // for.
    if (!FolderExists(folder)) {
        // The channel only decides whether the line is written; the exception follows either way.
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Cache Folder " << folder.GetText() << " does not exist.";
        }
        throw CacheNotFound(folder);
    }
    return folder;
}

void RunCacheCheck(DownloadCache& cache, ToolLogger& log) {
    log.PrintAndLog(
        "Checking cache folder... This could take long time when you have large number of "
        "files.");
    // Nothing stops this walk early: the operation waits for the whole index.
    const ManualResetEvent neverStopped;
    // Returns when the walk is over. If it throws, the completion notice is not printed.
    cache.Rescan(neverStopped);
    log.PrintAndLog("Cache check completed.");
}
