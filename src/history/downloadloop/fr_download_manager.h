#pragma once
// FRDownloadManager: the process's download manager. Runs one FRJobThread per payload
// file on a thread of its own, never more at once than its maximum; hands finished jobs
// back one at a time, putting a successful download into the download cache only when
// its size and digest are those of its URL record; and stops and joins its jobs on
// Reset and at process exit. The jobs between two Resets share one pool of senders, so
// that the jobs to one server reuse its connections. Used from one thread (the download
// loop's); the jobs report only through their finished flags, the finish signal and
// their job folders. File errors of staging a download propagate from TakeFinishedJob
// (but a full disk fails that file alone), those of its move into the cache from
// DownloadCache::MoveIn.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/threads/finish_signal.h"
#include "history/downloadcache/download_cache.h"
#include "history/downloadloop/download_status.h"
#include "history/downloadloop/in_progress_entry.h"
#include "history/filejobs/file_job_outcome.h"
#include "history/filejobs/fr_job_thread.h"
#include "net/curl/http_sender_pool.h"
#include "net/downloads/download_item_list.h"
#include "net/downloads/download_source_configuration.h"
#include "net/jobs/download_manager.h"

// A finished job as TakeFinishedJob hands it back. A job that failed for a reason its
// folder does not tell (a download that is not the file its record names, a body the
// cache disk refused) has the status Failed and that reason in failure.
struct CollectedJob {
    std::uint64_t id = 0;
    DownloadStatus status = DownloadStatus::None;
    std::optional<std::string> failure{};
};

class FRDownloadManager : public DownloadManager {
public:
    FRDownloadManager() = default;
    // Stops the running jobs and waits a bounded time for them (see StopAndJoinJobs).
    ~FRDownloadManager() override;

    // The process's manager, made on first use, destroyed at process exit.
    static FRDownloadManager& Instance();

    // Stops, joins and forgets every job, makes root the base folder (status Stopped for
    // every job when it cannot be made), deletes the job folders Ferrio left in it and
    // sets the maximum of running jobs.
    void Reset(const FileLocation& root, std::int32_t maxJobs);

    // None when the maximum of jobs runs, Stopped when the job folder cannot be made
    // (CheckErrors then says why), else Running: the job was started in root / [name /] id.
    [[nodiscard]] DownloadStatus SubmitJob(std::uint64_t jobId, std::string_view name,
                                           const DownloadItemList& items,
                                           const DownloadSourceConfiguration& settings);

    // The jobs submitted and not yet taken.
    using DownloadManager::GetRunningJobCount;
    using DownloadManager::TakeFinishedJob;
    // One finished job, or id 0. A success listed in inProgress is verified; a verified
    // file moves to the staging folder and the cache takes it (it moves into the cache
    // with DownloadCache::MoveIn, which the caller has run before it counts the file
    // downloaded), a mismatching one is deleted; either way its job folder goes. Log
    // lines go to the "debug" and "critical" channels.
    [[nodiscard]] CollectedJob TakeFinishedJob(const InProgressMap& inProgress,
                                               DownloadCache& cache);

    // Whether the status is a failure, and then its reason (from the job folder's
    // "failed" or "lastFailure" for Failed and Startable; for Stopped, why the job's
    // folder could not be made, when that was the cause).
    [[nodiscard]] std::optional<std::string> CheckErrors(std::uint64_t jobId,
                                                         DownloadStatus status) const;

    // Returns as soon as a job has finished and is not yet taken, or when limit passes.
    void WaitForFinishedJob(std::chrono::milliseconds limit) const;

    // Asks every job to stop (its transfer is interrupted) and waits up to limit for
    // all of them to finish. True when none is still running.
    bool StopAndJoinJobs(std::chrono::milliseconds limit);
    // The jobs whose thread has not finished yet.
    [[nodiscard]] std::size_t CountUnfinishedJobs() const;
    // Deletes the emptied job folders kept for later jobs and the staging folder; one that
    // will not go is left for the next Reset, which deletes Ferrio's job folders.
    void DeleteSpareJobFolders() noexcept;

private:
    struct FileJob {
        ThreadableHolder holder;
        FRJobThread* job;
        std::shared_ptr<FileJobOutcome> outcome;
    };

    [[nodiscard]] bool AnyJobFinished() const;
    // Verifies the finished download of the entry, stages it and has the cache take it;
    // the reason when it is not the expected file.
    [[nodiscard]] std::optional<std::string> FileDownload(std::uint64_t jobId,
                                                          const InProgressEntry& entry,
                                                          const FileJobOutcome* outcome,
                                                          DownloadCache& cache);
    void DeleteFerrioJobFolders();
    // Makes the job's folder, by renaming a spare one when there is one.
    void MakeJobFolder(const FileLocation& folder);
    // Readies the folder of a collected successful job for a later job and keeps it.
    void SpareJobFolder(const FileLocation& folder);
    // Picks the staging folder: a job folder name that no job takes (counting down from
    // the largest id) and no folder of the user's has; one of Ferrio's that Reset could
    // not delete is used as it is.
    void PickStagingFolder();
    // Moves the verified download of the job into the staging folder, made on first use.
    [[nodiscard]] FileLocation StageDownload(std::uint64_t jobId, const FileLocation& file);

    std::map<std::uint64_t, FileJob> jobs_;
    // Why SubmitJob could not make the folder of a job, by job id.
    std::map<std::uint64_t, std::string> folderFailures_;
    // Shared with the jobs, which keep it alive.
    std::shared_ptr<HTTPSenderPool> senders_ = std::make_shared<HTTPSenderPool>();
    // Emptied folders of collected jobs, renamed into place for later jobs: deleting a
    // folder frees its block, and where the volume discards freed blocks at once, each
    // deletion waits for the disk (2 ms a folder on the development machine).
    std::vector<FileLocation> spareFolders_;
    // Holds the verified downloads that the cache took until it moves them in, so that
    // their job folders serve later jobs at once: a file takes its digest name only once
    // its bytes are on disk, and the cache flushes the bytes of many files together.
    FileLocation stagingFolder_;
    bool stagingFolderMade_ = false;
    // Heap-held so that a job that outlives the bounded wait at exit never notifies a
    // destroyed signal: the destructor then leaves the signal behind.
    std::unique_ptr<FinishSignal> finishSignal_ = std::make_unique<FinishSignal>();
};
