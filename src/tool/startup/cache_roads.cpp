/*
 * Turns the options of a run into calls of the cache operations: status, resync, and the downloads
 * from a site list or a file list. Each road translates the options into the operations' own types
 * and hands over the shared site map holder and URL map manager. Both downloads pass through one
 * wrapper, which saves a changed history before it lets a partial failure go on to the caller. Of
 * these functions only the file-list road loads the history itself, and it does so before anything
 * else.
 */
#include "tool/startup/cache_roads.h"

#include "history/sites/fr_site_map_holder.h"
#include "tool/downloadops/check_operations.h"
#include "tool/downloadops/download_operations.h"
#include "tool/downloadops/status_operation.h"
#include "tool/options/verbose_switch.h"
#include "tool/startup/history_setup.h"
#include "tool/startup/start_folder_path.h"

namespace {

Verbosity AsVerbosity(bool flag) { return flag ? Verbosity::Verbose : Verbosity::Quiet; }

// The settings of a download as the run's options and network settings give them.
DownloadOperationSettings MakeDownloadSettings(const ToolRun& run, const NetworkSettings& network) {
    const CommandLineOptions& options = run.options;
    DownloadOperationSettings settings;
    settings.toolFolder = run.toolFolder;
    settings.cacheValue = options.cacheFolder;
    settings.https = network.https;
    settings.simultaneousDownloads = options.downloadCount;
    settings.timeoutSeconds = static_cast<std::uint32_t>(options.timeoutSeconds);
    settings.verification =
        options.Has(OptionFlag::NoVerify) ? ServerVerification::Skip : ServerVerification::Verify;
    settings.cacheCheck = options.skipCacheCheck ? CacheCheck::Skip : CacheCheck::Run;
    settings.verbose = AsVerbosity(IsVerbose());
    settings.debug = AsVerbosity(options.debug);
    return settings;
}

// A download that failed for some files ends the run as failed; the files that did
// arrive are marked downloaded in the history first, as the end of a run saves them.
template <typename Download>
void DownloadSavingHistoryOnFailure(const ToolRun& run, const Download& download) {
    // Only a download that ran to its end with some files failed is caught; any other exception
    // passes by without a save here. The bare throw passes on the same exception, so the run still
    // ends as failed.
    try {
        download();
    } catch (const DownloadCompletedWithFailures&) {
        FRSiteMapHolder& holder = FRSiteMapHolder::Instance();
        if (holder.IsModified()) SaveRunHistory(run, holder);
        throw;
    }
}

}  // namespace

void DownloadSiteListFiles(const ToolRun& run, const NetworkSettings& network) {
    DownloadSavingHistoryOnFailure(run, [&] {
        DownloadSiteFiles(MakeDownloadSettings(run, network), network.proxy,
                          FRSiteMapHolder::Instance(), FRUrlMapManager::Instance(), *run.log);
    });
}

int StatusRoad(const ToolRun& run) {
    ReportStatus(AsVerbosity(IsVerbose()), FRSiteMapHolder::Instance(), FRUrlMapManager::Instance(),
                 *run.log);
    return 0;
}

int ResyncRoad(const ToolRun& run) {
    ResyncCache(run.toolFolder, run.options.cacheFolder, run.historyFile, AsVerbosity(IsVerbose()),
                AsVerbosity(run.options.debug), FRUrlMapManager::Instance(), *run.log);
    return 0;
}

int FileListDownloadRoad(const ToolRun& run) {
    // Loaded before the download so that a listed file the history knows can have its record
    // marked.
    FRSiteMapHolder::Instance().LoadFromDB(
        HistoryLoad::Contents, IsVerbose() ? LoadAnnouncement::On : LoadAnnouncement::Off,
        AsVerbosity(run.options.debug), ContentSites::All);
    const NetworkSettings network = MakeNetworkSettings(run.options, run.toolFolder, *run.log);
    // The lambda captures by reference, which holds because the wrapper calls it before it
    // returns.
    DownloadSavingHistoryOnFailure(run, [&] {
        DownloadFileList(FromStartFolder(run.options.fileList), MakeDownloadSettings(run, network),
                         network.proxy, FRUrlMapManager::Instance(), *run.log);
    });
    return 0;
}
