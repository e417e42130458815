#pragma once
// DownloadManager: the base of the tool's download manager. It owns a root folder with
// one folder per job (root / [group /] decimal id), keeps the running jobs in
// submission order, reports a job's state from its folder's result files
// (GetJobStatus), hands back finished jobs, and clears stale job folders (Cleanup).
// Owned and called by one thread; job threads publish only through their flags and
// files. GetJobStatus throws IllegalFileName, IllegalFileNameReserved or
// DownloadFileNameTooLong for a group that is not one path component.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/files/file_location.h"
#include "foundation/threads/threadable.h"
#include "net/jobs/download_job.h"
#include "net/jobs/job_status.h"

// Whether a folder name is a job's: a decimal job id.
[[nodiscard]] bool IsJobFolderName(std::string_view name);

class DownloadManager {
public:
    DownloadManager() = default;
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;
    // Releases the running jobs without waiting for their threads.
    virtual ~DownloadManager() = default;

    // Stores the root and creates it as one folder level when missing; the manager is
    // stopped exactly when that fails.
    void SetRoot(const FileLocation& root);
    const FileLocation& GetRoot() const { return root_; }
    bool IsStopped() const { return stopped_; }
    void SetMaxJobs(std::int32_t maximum) { maxJobs_ = maximum; }
    std::int32_t GetMaxJobs() const { return maxJobs_; }
    // The back-off of jobs with a retry file: first wait and its upper bound in minutes.
    void SetRetryWaits(std::uint32_t firstWaitMinutes, std::uint32_t maximumWaitMinutes);

    // The id of a finished job, removed from the list and released; 0 when none has
    // finished.
    virtual void TakeFinishedJob(std::uint64_t& jobId);
    // See JobStatus; wait receives the minutes left when the job waits for a retry.
    [[nodiscard]] JobStatus GetJobStatus(std::uint64_t jobId, std::string_view group,
                                         std::uint32_t& waitMinutes, BackOff backOff) const;
    FileLocation GetJobFolder(std::uint64_t jobId, std::string_view group) const;
    // Empties the success marker of a job's folder (an empty marker is no success), so
    // that the folder's next job writes its marker into the same inode: where the volume
    // has no journal, ext4 makes every new inode skip those freed in the last minute, and
    // a deletion per download made each later file slower to create. False when the
    // marker cannot be emptied.
    [[nodiscard]] static bool EmptySuccessMarker(const FileLocation& folder);
    // Cancels and drops every job, then deletes the numbered job folders in the root and
    // in its group folders, and group folders left empty. Plain files, links and folders
    // with other names stay: the root is the download cache.
    void Cleanup();

protected:
    // Lists a submitted job; the manager holds a reference until the job is taken.
    void AddRunningJob(DownloadJob* job);
    std::size_t GetRunningJobCount() const { return running_.size(); }

private:
    struct RunningJob {
        ThreadableHolder holder;
        DownloadJob* job;
    };

    bool IsRunning(std::uint64_t jobId) const;

    std::int32_t maxJobs_ = 1;
    std::vector<RunningJob> running_;
    bool stopped_ = true;
    FileLocation root_;
    std::uint32_t firstWaitMinutes_ = 1;
    std::uint32_t maximumWaitMinutes_ = 10;
};
