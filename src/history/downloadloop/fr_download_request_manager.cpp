#include "history/downloadloop/fr_download_request_manager.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "data/directories/directory_operations.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/numerals.h"
#include "foundation/url/url_info.h"
#include "history/downloadloop/job_folder_ownership.h"
#include "history/filejobs/download_settings.h"
#include "history/jobthreads/job_thread.h"
#include "net/downloads/download_item_list.h"
#include "net/sockets/socket_system.h"

namespace {

// The loop's pauses; each ends early when a job finishes.
constexpr std::chrono::milliseconds kSubmitPause{1000};
constexpr std::chrono::milliseconds kWaitPause{5000};
// A batch of taken files is flushed once this many wait, or once the first of them has
// waited this long: each flush of the volume waits for the disk, and the flushes of many
// small batches also hold up the jobs' own writes (1,000 small files took 74 flushes and
// a third longer when every flush started as soon as the one before had ended).
constexpr std::size_t kMostUnrecordedJobs = 256;
constexpr std::chrono::milliseconds kLongestUnrecordedWait{1000};
// Without progress, the waiting line comes again after this many silent rounds.
constexpr int kSilentRounds = 6;
// Leaves time for the jobs to notice the stop request and end their transfers.
constexpr std::chrono::seconds kJoinWait{30};

constexpr std::uint32_t kRetryLimit = 1;
constexpr std::int32_t kFirstRetryWaitMinutes = 0;
constexpr std::int64_t kSocketTimeoutSeconds = 30000;

void Critical(auto&&... pieces) {
    if (!IsLogChannelEnabled("critical")) return;
    LogLine line("critical");
    (line << ... << pieces);
}

void Debug(auto&&... pieces) {
    if (!IsLogChannelEnabled("debug")) return;
    LogLine line("debug");
    (line << ... << pieces);
}

std::string WithHttpsScheme(const std::string& url) {
    const URLInfo info(url);
    if (!info.HasScheme()) return "https://" + url;
    return "https:" + std::string(info.GetSchemeSpecificPart());
}

}  // namespace

FRDownloadRequestManager::FRDownloadRequestManager(
    const FileLocation& cacheFolder, const FileLocation& cacheDatabase,
    const ServerProxyInfo& proxy, const HTTPSConfig& https, std::int32_t simultaneousDownloads,
    std::uint32_t timeoutSeconds, FRUrlMapManager& urls, ToolLogger& log)
    : cache_(cacheFolder, cacheDatabase), httpsMode_(https.mode), urls_(urls), log_(log) {
    // Jobs read the process-wide settings without a lock: those of an earlier operation
    // are stopped and joined before the settings change.
    FRDownloadManager::Instance().Reset(cacheFolder, simultaneousDownloads);
    SetDownloadSettings(proxy, https, timeoutSeconds);
    settings_.SetAddressMode(AddressMode::Single);
    settings_.SetHashAddresses(HashAddresses::Allowed);
    settings_.SetItemURLFallback(ItemURLFallback::On);
    if (!proxy.GetProxyHost().empty()) {
        settings_.Proxy() = DownloadProxySettings{
            .host = proxy.GetProxyHost(),
            .user = proxy.GetProxyUser(),
            .password = proxy.GetProxyPassword(),
            .port = static_cast<std::int32_t>(proxy.GetProxyPort()),
        };
    }
    StartSockets();
    JobThread::SetRetryLimit(kRetryLimit);
    JobThread::SetFirstRetryWaitMinutes(kFirstRetryWaitMinutes);
    JobThread::SetSocketTimeoutSeconds(kSocketTimeoutSeconds);
}

FRDownloadRequestManager::~FRDownloadRequestManager() {
    // The jobs write into the cache folder: they end before the cache saves its index.
    (void)FRDownloadManager::Instance().StopAndJoinJobs(kJoinWait);
    try {
        // Its files come from the staging folder, which goes with the spare folders.
        mover_.Wait();
    } catch (...) {
        // The operation already ends by an exception of its own.
    }
    FRDownloadManager::Instance().DeleteSpareJobFolders();
}

void FRDownloadRequestManager::DoDownload() {
    Debug(">>>DoDownload");
    for (const auto& [key, record] : urls_.Automatic()) {
        if (record.DownloadFlag != "Y" || record.Downloaded) continue;
        DownloadRecord(key, record);
    }
    (void)TakeFinishedJobs();
    RecordTakenJobs();
    WaitForRunningJobs();
    FRDownloadManager::Instance().DeleteSpareJobFolders();
    log_.PrintAndLog(
        FormatText(LiteralFormatText("Download operation completed. {cnt1} success, {cnt2} failed.")
                       .Append(std::to_string(successes_))
                       .Append(std::to_string(failures_)))
            .view());
}

void FRDownloadRequestManager::DownloadRecord(const std::string& key, const UrlRecord& record) {
    const std::uint64_t jobId = TakeJobId();
    const std::string url = UrlToFetch(record);
    const DownloadStatus status = CheckStatus(jobId);
    if (status == DownloadStatus::Succeeded) Debug("  JobReady");
    if (status != DownloadStatus::Startable && status != DownloadStatus::Succeeded) {
        Critical(" ??? unexpected status before submitting job ??? ", StatusCode(status));
        // A failure here would be reported again by the submission: the file ends here.
        if (const auto reason = FRDownloadManager::Instance().CheckErrors(jobId, status)) {
            ReportFailure("Download ", jobId, url, *reason);
            return;
        }
    }
    std::uint64_t size = 0;
    if (ScanDecimalUInt64(record.Size, size) != NumeralStatus::Ok) {
        ReportFailure("Download ", jobId, url,
                      FormatText(LiteralFormatText("The file size {size} is not a decimal number "
                                                   "below 2^64.")
                                     .Append(record.Size))
                          .view());
        return;
    }
    Announce(jobId, record, url, size);
    SubmitUntilAccepted(jobId, key, record, url, size);
}

std::uint64_t FRDownloadRequestManager::TakeJobId() {
    FRDownloadManager& manager = FRDownloadManager::Instance();
    while (true) {
        const std::uint64_t jobId = nextId_++;
        const FileLocation folder = manager.GetJobFolder(jobId, "");
        switch (FindJobFolderOwner(folder)) {
            case JobFolderOwner::Nothing:
                return jobId;
            case JobFolderOwner::Ferrio:
                DeleteTree(folder);
                return jobId;
            case JobFolderOwner::User:
                Critical("Job id ", jobId, " skipped: ", folder.ToLongPathForm(),
                         " is not a job folder.");
                break;
        }
    }
}

std::string FRDownloadRequestManager::UrlToFetch(const UrlRecord& record) const {
    return httpsMode_ == HTTPSMode::Never ? record.Url : WithHttpsScheme(record.Url);
}

void FRDownloadRequestManager::Announce(std::uint64_t jobId, const UrlRecord& record,
                                        const std::string& url, std::uint64_t size) const {
    std::string_view suffix;
    std::string_view debugSuffix = ")";
    if (httpsMode_ == HTTPSMode::Always) {
        suffix = " - use HTTPS";
        debugSuffix = ") - Use HTTPS";
    } else if (httpsMode_ == HTTPSMode::Preferred) {
        suffix = " - use HTTPS by default";
        debugSuffix = ") - Use HTTPS by default";
    }
    const std::string line(FormatText(LiteralFormatText("Download {id} URL: {url} (size: {size}MB)")
                                          .Append(std::to_string(jobId))
                                          .Append(url)
                                          .Append(std::to_string(size >> 20)))
                               .view());
    log_.PrintAndLog(line + std::string(suffix));
    Debug("Download ", jobId, " URL: ", url, " (expected size: ", record.Size, debugSuffix);
}

void FRDownloadRequestManager::SubmitUntilAccepted(std::uint64_t jobId, const std::string& key,
                                                   const UrlRecord& record, const std::string& url,
                                                   std::uint64_t size) {
    FRDownloadManager& manager = FRDownloadManager::Instance();
    DownloadItemList items;
    items.AddNameless(record.Url, record.Size, record.HashAlgorithm + ":" + record.Hash);
    DownloadStatus status = DownloadStatus::None;
    // A free slot takes the job at once; only a full manager makes the loop wait, so the
    // configured number of jobs keeps running.
    while (true) {
        status = manager.SubmitJob(jobId, "", items, settings_);
        Debug("Job requested, status =  ", StatusCode(status));
        if (status == DownloadStatus::Running) {
            Start(jobId, key, record, url, size);
            return;
        }
        if (status != DownloadStatus::Startable && status != DownloadStatus::None) break;
        // Every slot is busy: the taken files are flushed and recorded while the jobs run.
        RecordTakenJobs();
        manager.WaitForFinishedJob(PauseUntilBatchDue(kSubmitPause));
        (void)TakeFinishedJobs();
    }
    if (const auto reason = manager.CheckErrors(jobId, status)) {
        ReportFailure("-Download ", jobId, url, *reason);
    } else {
        Critical(" ??? not in progress ??? ", StatusCode(status));
    }
}

void FRDownloadRequestManager::WaitForRunningJobs() {
    FRDownloadManager& manager = FRDownloadManager::Instance();
    std::size_t lastPrinted = std::numeric_limits<std::size_t>::max();
    int silentRounds = 0;
    while (!inProgress_.empty()) {
        // Taken jobs are done with, though their files may still wait for their batch.
        const std::size_t remaining = manager.GetRunningJobCount();
        if (remaining < lastPrinted || silentRounds >= kSilentRounds) {
            log_.PrintAndLog(FormatText(LiteralFormatText("Waiting download to complete. {cnt} "
                                                          "downloads remaining.")
                                            .Append(std::to_string(remaining)))
                                 .view());
            lastPrinted = remaining;
            silentRounds = 0;
        } else {
            ++silentRounds;
        }
        manager.WaitForFinishedJob(PauseUntilBatchDue(kWaitPause));
        (void)TakeFinishedJobs();
        // Every round reports the batch on its way, so that a failed move ends the
        // operation while long jobs still run; once no job runs, nothing is left to
        // overlap with and every taken job is recorded.
        ReportMovedJobs();
        if (manager.GetRunningJobCount() == 0 || IsBatchDue()) RecordEveryTakenJob();
    }
}

DownloadStatus FRDownloadRequestManager::CheckStatus(std::uint64_t jobId) {
    for (const CollectedJob& collected : TakeFinishedJobs()) {
        if (collected.id == jobId) return collected.status;
    }
    // TakeJobId left no folder for the id, so the job has no outcome to look up: it may
    // start unless the manager cannot run jobs at all.
    const DownloadStatus status = FRDownloadManager::Instance().IsStopped()
                                      ? DownloadStatus::Stopped
                                      : DownloadStatus::Startable;
    Debug("CheckStatus, status for ", jobId, " = ", StatusCode(status));
    return status;
}

std::vector<CollectedJob> FRDownloadRequestManager::TakeFinishedJobs() {
    FRDownloadManager& manager = FRDownloadManager::Instance();
    std::vector<CollectedJob> collected;
    for (CollectedJob job = manager.TakeFinishedJob(inProgress_, cache_); job.id != 0;
         job = manager.TakeFinishedJob(inProgress_, cache_)) {
        if (taken_.empty()) firstTaken_ = std::chrono::steady_clock::now();
        collected.push_back(job);
        taken_.push_back(std::move(job));
    }
    if (taken_.size() >= kMostUnrecordedJobs) RecordTakenJobs();
    return collected;
}

void FRDownloadRequestManager::RecordTakenJobs() {
    if (IsBatchDue()) MoveTakenJobs();
}

bool FRDownloadRequestManager::IsBatchDue() const {
    return !taken_.empty() &&
           (taken_.size() >= kMostUnrecordedJobs ||
            std::chrono::steady_clock::now() >= firstTaken_ + kLongestUnrecordedWait);
}

void FRDownloadRequestManager::MoveTakenJobs() {
    ReportMovedJobs();
    moving_.swap(taken_);
    mover_.Start(cache_.HandOverTakenFiles());
}

void FRDownloadRequestManager::RecordEveryTakenJob() {
    if (!taken_.empty()) MoveTakenJobs();
    ReportMovedJobs();
}

std::chrono::milliseconds FRDownloadRequestManager::PauseUntilBatchDue(
    std::chrono::milliseconds pause) const {
    if (taken_.empty()) return pause;
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(
        firstTaken_ + kLongestUnrecordedWait - std::chrono::steady_clock::now());
    return std::clamp(due, std::chrono::milliseconds{0}, pause);
}

void FRDownloadRequestManager::ReportMovedJobs() {
    // A file counts as downloaded only once it is on disk in the cache, name and bytes.
    mover_.Wait();
    std::vector<CollectedJob> moved;
    moved.swap(moving_);
    for (const CollectedJob& job : moved) Report(job);
}

void FRDownloadRequestManager::Report(const CollectedJob& collected) {
    FRDownloadManager& manager = FRDownloadManager::Instance();
    const std::string id = std::to_string(collected.id);
    const auto entry = inProgress_.find(collected.id);
    // A job that was never in progress has no URL to name.
    const std::string url = entry != inProgress_.end() ? entry->second.url : std::string();
    if (collected.status == DownloadStatus::Succeeded) {
        if (entry == inProgress_.end()) {
            Critical("+Download ", id, " completed, but not in inProgress list.");
            log_.PrintAndLog(FormatText(LiteralFormatText("SUCCESS {id}").Append(id)).view());
        } else {
            Debug("+Download ", id, " completed. Hash=", entry->second.hash);
            log_.PrintAndLog(FormatText(LiteralFormatText("SUCCESS {id} : {hash}")
                                            .Append(id)
                                            .Append(entry->second.hash))
                                 .view());
        }
        ++successes_;
    } else if (collected.failure) {
        ReportFailure("-Download ", collected.id, url, *collected.failure);
    } else if (const auto reason = manager.CheckErrors(collected.id, collected.status)) {
        ReportFailure("-Download ", collected.id, url, *reason);
    }
    FinishJob(collected.id, collected.status);
}

void FRDownloadRequestManager::Start(std::uint64_t jobId, const std::string& key,
                                     const UrlRecord& record, const std::string& url,
                                     std::uint64_t size) {
    Debug("FRDownloadRequestManager::Start ", jobId, " ", key, " hash ", record.HashAlgorithm, ":",
          record.Hash);
    inProgress_.insert_or_assign(
        jobId, InProgressEntry{key, record.HashAlgorithm, record.Hash, size, url});
}

void FRDownloadRequestManager::FinishJob(std::uint64_t jobId, DownloadStatus status) {
    Debug("Done ", jobId);
    const auto entry = inProgress_.find(jobId);
    if (entry == inProgress_.end()) return;
    if (status == DownloadStatus::Succeeded) {
        if (const auto found = urls_.Automatic().find(entry->second.key);
            found != urls_.Automatic().end()) {
            UrlRecord& record = found->second;
            record.Downloaded = true;
            record.DownloadTime = GetCurrentSystemTime();
            record.Dirty = true;
            urls_.SetModified();
        }
    }
    inProgress_.erase(entry);
}

void FRDownloadRequestManager::ReportFailure(std::string_view label, std::uint64_t jobId,
                                             std::string_view url, std::string_view reason) {
    Debug(label, jobId, " failed. ", reason);
    const std::string id = std::to_string(jobId);
    log_.LogError(
        url.empty()
            ? FormatText(LiteralFormatText("*FAILED {id} : {reason}").Append(id).Append(reason))
                  .view()
            : FormatText(LiteralFormatText("*FAILED {id} : {url} : {reason}")
                             .Append(id)
                             .Append(url)
                             .Append(reason))
                  .view());
    ++failures_;
}
