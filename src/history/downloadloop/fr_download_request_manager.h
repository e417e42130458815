#pragma once
// FRDownloadRequestManager: one download operation. Its construction opens the download
// cache of the cache folder and prepares the process's download manager and job
// settings; DoDownload then fetches every automatic file of the URL map flagged "Y" and
// not yet downloaded, with the manager's jobs, into the cache, marks each verified file
// downloaded, prints a line per file and the summary on the tool log. Main thread only;
// errors are exceptions. The destructor stops and joins the running jobs (bounded wait)
// before the cache writes its index, also when DoDownload ended by an exception. The URL
// map and the logger must outlive the object.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/downloadcache/download_cache.h"
#include "history/downloadloop/cache_mover.h"
#include "history/downloadloop/download_status.h"
#include "history/downloadloop/fr_download_manager.h"
#include "history/downloadloop/in_progress_entry.h"
#include "history/httpsettings/https_config.h"
#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "net/downloads/download_source_configuration.h"

class FRDownloadRequestManager {
public:
    // Loads or creates the cache database (its errors propagate).
    FRDownloadRequestManager(const FileLocation& cacheFolder, const FileLocation& cacheDatabase,
                             const ServerProxyInfo& proxy, const HTTPSConfig& https,
                             std::int32_t simultaneousDownloads, std::uint32_t timeoutSeconds,
                             FRUrlMapManager& urls, ToolLogger& log);
    ~FRDownloadRequestManager();
    FRDownloadRequestManager(const FRDownloadRequestManager&) = delete;
    FRDownloadRequestManager& operator=(const FRDownloadRequestManager&) = delete;

    DownloadCache& GetCache() { return cache_; }

    // Returns when every submitted job has been collected.
    void DoDownload();

    std::uint32_t GetSuccessCount() const { return successes_; }
    std::uint32_t GetFailureCount() const { return failures_; }

private:
    void DownloadRecord(const std::string& key, const UrlRecord& record);
    // The next id whose job folder is free, with nothing at its path: a job folder Ferrio
    // left there is deleted, an id whose path holds something of the user's is passed over.
    [[nodiscard]] std::uint64_t TakeJobId();
    // The record's URL as the job asks for it first: with the https scheme unless HTTPS is
    // never used.
    [[nodiscard]] std::string UrlToFetch(const UrlRecord& record) const;
    void Announce(std::uint64_t jobId, const UrlRecord& record, const std::string& url,
                  std::uint64_t size) const;
    void SubmitUntilAccepted(std::uint64_t jobId, const std::string& key, const UrlRecord& record,
                             const std::string& url, std::uint64_t size);
    void WaitForRunningJobs();

    [[nodiscard]] DownloadStatus CheckStatus(std::uint64_t jobId);
    // Takes every finished job (the cache takes its file and its slot is free) and
    // returns those; they are reported and recorded by RecordTakenJobs, at once when as
    // many wait as the bound of unrecorded jobs.
    std::vector<CollectedJob> TakeFinishedJobs();
    // Once a batch is due, moves the taken jobs' files as MoveTakenJobs does; else
    // nothing. The loop calls it before it waits, so that the flushes run while the jobs
    // do.
    void RecordTakenJobs();
    // Whether the taken jobs make a batch: many of them, or the first taken a while ago.
    [[nodiscard]] bool IsBatchDue() const;
    // Reports and records the jobs whose files the mover put into the cache (waiting for
    // it), then has it move the files of the jobs taken since, with one flush for their
    // bytes and one for their names, while the loop goes on.
    void MoveTakenJobs();
    // Waits until the mover's files are in the cache, then reports and records their jobs.
    void ReportMovedJobs();
    // Moves the files of every taken job into the cache, then reports and records them.
    void RecordEveryTakenJob();
    // The pause, shortened so that the loop wakes when the taken jobs' batch falls due.
    [[nodiscard]] std::chrono::milliseconds PauseUntilBatchDue(
        std::chrono::milliseconds pause) const;
    void Report(const CollectedJob& collected);
    void Start(std::uint64_t jobId, const std::string& key, const UrlRecord& record,
               const std::string& url, std::uint64_t size);
    void FinishJob(std::uint64_t jobId, DownloadStatus status);
    // "*FAILED {id} : {url} : {reason}" as an error (without the URL when there is none),
    // counted; the debug line starts with label.
    void ReportFailure(std::string_view label, std::uint64_t jobId, std::string_view url,
                       std::string_view reason);

    DownloadCache cache_;
    // Ends before the cache does.
    CacheMover mover_{cache_};
    DownloadSourceConfiguration settings_;
    HTTPSMode httpsMode_;
    InProgressMap inProgress_;
    // Taken jobs not yet reported; their files wait in the staging folder.
    std::vector<CollectedJob> taken_;
    // When the first of taken_ was taken.
    std::chrono::steady_clock::time_point firstTaken_;
    // Jobs whose files the mover is putting into the cache.
    std::vector<CollectedJob> moving_;
    std::uint64_t nextId_ = 1;
    std::uint32_t successes_ = 0;
    std::uint32_t failures_ = 0;
    FRUrlMapManager& urls_;
    ToolLogger& log_;
};
