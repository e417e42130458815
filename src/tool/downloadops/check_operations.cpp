#include "tool/downloadops/check_operations.h"

#include "history/reports/file_check_report.h"
#include "tool/downloadops/cache_folder.h"

namespace {

using FileCheck = void (*)(const FRSiteMapHolder&, FRUrlMapManager&, const DownloadCache&,
                           ToolLogger&);

void RunFileCheck(const FileLocation& toolFolder, std::string_view cacheValue,
                  const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log,
                  FileCheck check) {
    const FileLocation folder = FindCacheFolder(toolFolder, cacheValue, log);
    DownloadCache cache(folder, CacheDatabaseFile(folder));
    RunCacheCheck(cache, log);
    check(holder, urls, cache, log);
}

}  // namespace

void RunCheckMendule(const FileLocation& toolFolder, std::string_view cacheValue,
                     const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log) {
    RunFileCheck(toolFolder, cacheValue, holder, urls, log, &CheckMenduleFiles);
}

void RunCheckManual(const FileLocation& toolFolder, std::string_view cacheValue,
                    const FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log) {
    RunFileCheck(toolFolder, cacheValue, holder, urls, log, &CheckManualFiles);
}
