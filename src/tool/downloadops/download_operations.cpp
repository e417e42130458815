/*
 * Downloads files into the cache folder, either those of the content sites or those named in a
 * file list. Both operations create the folder and give RunDownload two callbacks, one that
 * selects files and one that words the announcement. RunDownload fixes the order: cache check,
 * selection, totals, space check, announcement, download. The selection works on the shared
 * FRUrlMapManager, which then supplies the totals. Failed files are counted along the way and
 * raised as one exception at the end.
 */
#include "tool/downloadops/download_operations.h"

#include <functional>
#include <string>
#include <vector>

#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/downloadloop/fr_download_request_manager.h"
#include "history/downloadmarking/mark_files_for_download.h"
#include "history/filelists/file_list_reading.h"
#include "tool/downloadops/cache_folder.h"
#include "tool/folders/entry_checks.h"
#include "tool/folders/option_folders.h"

namespace {

// Selects the files to download in the re-indexed cache and answers their number.
using FileSelection = std::function<std::uint64_t(const DownloadCache&)>;
// The line that announces the download of the files, given their number and totals.
using DownloadAnnouncement = std::function<std::string(std::uint64_t, const DownloadTotals&)>;

// Creates the folder where FindCacheFolder would refuse a missing one, so a first download can
// start without a cache.
FileLocation MakeCacheFolder(const DownloadOperationSettings& settings, ToolLogger& log) {
    const FileLocation folder = ResolveCacheFolder(settings.toolFolder, settings.cacheValue, log);
    CreateDirectoryTree(folder);
    return folder;
}

// A CA file that is missing or holds nothing verifies no server.
bool HasCAFile(const HTTPSConfig& https) {
    if (https.caFile.IsEmpty() || !FileExists(https.caFile)) return false;
    FileItem file;
    // GetSize has a meaning only after Find has succeeded, which the order of the two operands
    // ensures.
    return file.Find(https.caFile) && file.GetSize() > 0;
}

// Only a warning: the download goes on. The text goes to the "critical" channel if that is
// enabled, and to the tool's log in either case.
void WarnWithoutCAFile(const HTTPSConfig& https, ToolLogger& log) {
    if (HasCAFile(https)) return;
    constexpr std::string_view kWarning =
        "CA Certificate not specified or does not exist. Cannot verify server when SSL is used.";
    if (IsLogChannelEnabled("critical")) LogLine("critical") << kWarning;
    log.PrintAndLog(kWarning);
}

// Changes a copy, so the caller's settings keep their CA file. An empty caFile is what makes the
// download go without verifying servers.
HTTPSConfig DownloadHTTPS(const DownloadOperationSettings& settings, ToolLogger& log) {
    HTTPSConfig https = settings.https;
    if (settings.verification == ServerVerification::Skip) {
        log.PrintAndLog(
            "-noverify specified. Even when URL starts with https, server will not be verified.");
        https.caFile = FileLocation();
    }
    return https;
}

// Answers the number of files that failed.
std::uint32_t RunDownload(const FileLocation& folder, const DownloadOperationSettings& settings,
                          const ServerProxyInfo& proxy, FRUrlMapManager& urls, ToolLogger& log,
                          const FileSelection& select, const DownloadAnnouncement& announce) {
    const HTTPSConfig https = DownloadHTTPS(settings, log);
    FRDownloadRequestManager manager(folder, CacheDatabaseFile(folder), proxy, https,
                                     settings.simultaneousDownloads, settings.timeoutSeconds, urls,
                                     log);
    // Skipping leaves the index as the manager opened it, so the selection does not see what a
    // rescan would have added.
    if (settings.cacheCheck == CacheCheck::Skip) {
        log.PrintAndLog("Cache folder check skipped as specified.");
    } else {
        RunCacheCheck(manager.GetCache(), log);
    }
    // Must follow the cache check, whose index it consults, and precede GetDownloadTotals, which
    // adds up what has been selected.
    const std::uint64_t files = select(manager.GetCache());
    const DownloadTotals totals = urls.GetDownloadTotals();
    // The free space is asked for now, through the function in the settings, and for the cache
    // folder itself. The check comes before the first download and also runs when no file was
    // selected.
    CheckSpaceForDownload(totals, settings.freeSpace(folder), files, log);
    // Ends without an announcement and reports no failures, so an empty selection counts as
    // success.
    if (files == 0) {
        log.PrintAndLog("No files to download.");
        return 0;
    }
    log.PrintAndLog(announce(files, totals));
    manager.DoDownload();
    // The count is returned, not thrown here, so that the manager is destroyed before the caller
    // raises the exception.
    return manager.GetFailureCount();
}

// Raised once the loop has ended and the cache index is saved.
void ReportDownloadFailures(std::uint32_t failures) {
    if (failures > 0) throw DownloadCompletedWithFailures();
}

// "... files to download = {files} ({unique} unique), Max download jobs = {jobs}.{_crlf}Disk
// Space Required={size}MB" after the opening the operation gives it.
template <typename Opening>
std::string AnnounceDownload(const Opening& opening, std::uint64_t files,
                             const DownloadTotals& totals, std::int32_t jobs) {
    // The opening may already have some placeholders filled; the four values go to the ones that
    // follow, in this order. With 5 files, 3 of them unique, and 4 jobs, the text reads "5 (3
    // unique), Max download jobs = 4". The outer std::string copies the view, whose text is gone
    // when the statement ends.
    return std::string(FormatText(opening.Append(std::to_string(files))
                                      .Append(std::to_string(totals.files))
                                      .Append(std::to_string(jobs))
                                      .Append(std::to_string(WholeMegabytes(totals.bytes))))
                           .view());
}

}  // namespace

DownloadCompletedWithFailures::DownloadCompletedWithFailures()
    : ExceptionPL(UTF8Message{"The download operation completed, but it was not possible to "
                              "download one or more files."}) {}

void DownloadSiteFiles(const DownloadOperationSettings& settings, const ServerProxyInfo& proxy,
                       FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log) {
    // The folder has to exist before RunDownload opens the cache database in it.
    const FileLocation folder = MakeCacheFolder(settings, log);
    if (settings.debug == Verbosity::Verbose && IsLogChannelEnabled("debug")) {
        LogLine("debug") << "cacheDB=" << CacheDatabaseFile(folder).GetText();
    }
    // Looks at the settings as given, not at the copy that DownloadHTTPS changes, so a skipped
    // verification alone does not cause this warning.
    WarnWithoutCAFile(settings.https, log);
    const std::uint32_t failures = RunDownload(
        folder, settings, proxy, urls, log,
        [&](const DownloadCache& cache) -> std::uint64_t {
            const std::int32_t files = MarkFilesFordownload(
                holder, cache,
                settings.verbose == Verbosity::Verbose ? Announcement::On : Announcement::Off,
                settings.debug, urls, log);
            // The count is signed. A negative one becomes 0, because the cast would turn -1 into
            // 18446744073709551615 and start a download with nothing selected.
            return files > 0 ? static_cast<std::uint64_t>(files) : 0;
        },
        [&](std::uint64_t files, const DownloadTotals& totals) {
            return AnnounceDownload(
                LiteralFormatText("Number of files to download = {files} ({unique} unique), "
                                  "Max download jobs = {jobs}.{_crlf}Disk Space Required={size}MB"),
                files, totals, settings.simultaneousDownloads);
        });
    ReportDownloadFailures(failures);
}

void DownloadFileList(const FileLocation& fileList, const DownloadOperationSettings& settings,
                      const ServerProxyInfo& proxy, FRUrlMapManager& urls, ToolLogger& log) {
    const FileLocation folder = MakeCacheFolder(settings, log);
    // Shared by the two callbacks: the selection fills it through ReadFileList and the
    // announcement reads it. This works because RunDownload calls them in that order while the
    // variable is still alive.
    std::uint32_t yesLines = 0;
    const std::uint32_t failures = RunDownload(
        folder, settings, proxy, urls, log,
        [&](const DownloadCache& cache) -> std::uint64_t {
            if (settings.verbose == Verbosity::Verbose) {
                log.PrintAndLog(FormatText(LiteralFormatText("Loading file list from {file}...")
                                               .Append(fileList.GetText()))
                                    .view());
            }
            std::vector<std::string> errors;
            const std::uint32_t files =
                ReadFileList(urls, cache, fileList, settings.debug, yesLines, errors, log);
            // Errors in the list are logged once reading is done. They neither stop the download
            // nor count among the failed files.
            for (const std::string& error : errors) log.LogError(error);
            return files;
        },
        [&](std::uint64_t files, const DownloadTotals& totals) {
            // {yesCnt} is the first placeholder, so its value is appended here, before
            // AnnounceDownload adds the other four.
            return AnnounceDownload(
                LiteralFormatText("Number of files selected = {yesCnt}, files to download = "
                                  "{files} ({unique} unique), Max download jobs = {jobs}.{_crlf}"
                                  "Disk Space Required={size}MB")
                    .Append(std::to_string(yesLines)),
                files, totals, settings.simultaneousDownloads);
        });
    // Reached only after RunDownload has returned, so files that did arrive stay in the cache even
    // when this throws.
    ReportDownloadFailures(failures);
}
