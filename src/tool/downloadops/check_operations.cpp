/*
 * Runs two file reports and a resync behind the same opening steps. WithCheckedCache finds the
 * folder, opens its cache, re-indexes it and then calls the step it was given; the public
 * functions differ only in that step. The lambdas capture by reference, which holds because the
 * step runs before WithCheckedCache returns.
 */
#include "tool/downloadops/check_operations.h"

#include <functional>

#include "history/reports/file_check_report.h"
#include "history/resync/url_map_resync.h"
#include "tool/downloadops/cache_folder.h"

namespace {

// The step that follows the cache check, given the re-indexed cache.
using CacheStep = std::function<void(const DownloadCache&)>;

void WithCheckedCache(const FileLocation& toolFolder, std::string_view cacheValue, ToolLogger& log,
                      const CacheStep& step) {
    // Comes before the cache is opened, so a missing folder ends the operation before its database
    // is touched.
    const FileLocation folder = FindCacheFolder(toolFolder, cacheValue, log);
    // The cache is local and is destroyed when this function ends, so a step must not keep the
    // reference it receives.
    DownloadCache cache(folder, CacheDatabaseFile(folder));
    RunCacheCheck(cache, log);
    step(cache);
}

}  // namespace

void RunCheckMendule(const FileLocation& toolFolder, std::string_view cacheValue,
                     const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log) {
    WithCheckedCache(toolFolder, cacheValue, log, [&](const DownloadCache& cache) {
        CheckMenduleFiles(holder, urls, cache, log);
    });
}

void RunCheckManual(const FileLocation& toolFolder, std::string_view cacheValue,
                    const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log) {
    WithCheckedCache(toolFolder, cacheValue, log, [&](const DownloadCache& cache) {
        CheckManualFiles(holder, urls, cache, log);
    });
}

void ResyncCache(const FileLocation& toolFolder, std::string_view cacheValue,
                 const FileLocation& historyFile, Verbosity verbose, Verbosity debug,
                 FRUrlMapManager& urls, ToolLogger& log) {
    WithCheckedCache(toolFolder, cacheValue, log, [&](const DownloadCache& cache) {
        Resync(urls, historyFile, cache, verbose, debug, log);
    });
}
