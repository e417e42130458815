/*
 * Keeps the list of running download jobs and reads the state of the others from their folders.
 * AddRunningJob puts a job on the list, and TakeFinishedJob or Cleanup takes it off. A listed job
 * counts as running before its folder is looked at; after that the files "0" and "failed" and the
 * retry file decide. SetRoot has to succeed first, since a new manager is stopped.
 */
#include "net/jobs/download_manager.h"

#include <set>
#include <string>

#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/whole_file.h"
#include "foundation/text/numerals.h"
#include "net/downloads/download_item.h"
#include "net/jobs/retry_file.h"

namespace {

constexpr std::string_view kSuccessFile = "0";
constexpr std::string_view kSuccessMarker = "A";
constexpr std::string_view kFailureFile = "failed";
constexpr std::string_view kDiskLimitFailure = "HttpRestartableDiskLimitExceeded";
constexpr std::string_view kDiskFreeFailure = "HttpRestartableDiskFreeExceeded";
// Longer than either failure name, so a longer file never compares equal.
constexpr std::size_t kFailureReadLimit = 64;

using NameSet = std::set<std::string>;

// Deletes the stale job folders directly in folder; a folder that cannot be deleted
// stays. Links are never entered or deleted: what they point at is not the manager's.
void DeleteStaleJobFolders(const FileLocation& folder, const NameSet& running) {
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        const std::string name = item.GetLocation().GetNameText();
        // running holds bare ids, so with job 6 running a folder "6" is kept in the root and in
        // each group folder alike.
        if (!item.IsFolder() || item.IsLink() || !IsJobFolderName(name) || running.contains(name)) {
            continue;
        }
        // Inside the loop, so that one folder that fails does not keep the rest from being
        // deleted.
        try {
            DeleteTree(item.GetLocation());
        } catch (const FileIOError&) {
            // A folder that cannot go now is tried again at the next start.
        }
    }
}

bool IsEmptyFolder(const FileLocation& folder) { return !FileLoop(folder).More(); }

}  // namespace

bool IsJobFolderName(std::string_view name) {
    std::uint64_t id = 0;
    return ScanDecimalUInt64(name, id) == NumeralStatus::Ok;
}

void DownloadManager::SetRoot(const FileLocation& root) {
    root_ = root;
    try {
        CreateSingleDirectory(root_);
        stopped_ = false;
    } catch (const FileIOError&) {
        stopped_ = true;
    }
}

void DownloadManager::SetRetryWaits(std::uint32_t firstWaitMinutes,
                                    std::uint32_t maximumWaitMinutes) {
    firstWaitMinutes_ = firstWaitMinutes;
    maximumWaitMinutes_ = maximumWaitMinutes;
}

void DownloadManager::AddRunningJob(DownloadJob* job) {
    running_.push_back(RunningJob{ThreadableHolder(job), job});
}

bool DownloadManager::IsRunning(std::uint64_t jobId) const {
    for (const RunningJob& running : running_) {
        if (running.job->GetJobId() == jobId) return true;
    }
    return false;
}

void DownloadManager::TakeFinishedJob(std::uint64_t& jobId) {
    // Set first, so that a call that finds no finished job reports 0 whatever was passed in.
    jobId = 0;
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (!it->holder.IsFinished()) continue;
        // Read before Release, which may drop the last reference to the job.
        jobId = it->job->GetJobId();
        it->holder.Release();
        running_.erase(it);
        return;
    }
}

FileLocation DownloadManager::GetJobFolder(std::uint64_t jobId, std::string_view group) const {
    const FileName id(std::to_string(jobId));
    if (group.empty()) return FileLocation(root_, id);
    return FileLocation(FileLocation(root_, MakeStoredFileName(group)), id);
}

JobStatus DownloadManager::GetJobStatus(std::uint64_t jobId, std::string_view group,
                                        std::uint32_t& waitMinutes, BackOff backOff) const {
    // The order matters: a stopped manager says so even for id 0, and a running job is not judged
    // by files it may still be writing.
    if (stopped_) return JobStatus::Stopped;
    if (jobId == 0) return JobStatus::Failed;
    if (IsRunning(jobId)) return JobStatus::Running;
    const FileLocation folder = GetJobFolder(jobId, group);

    FileItem success;
    FileItem failure;
    // The marker is judged by its size of one byte alone, and its content is not read. An emptied
    // marker is therefore no success.
    const bool succeeded = success.Find(FileLocation(folder, FileName(kSuccessFile))) &&
                           !success.IsFolder() && success.GetSize() == kSuccessMarker.size();
    const bool failed = failure.Find(FileLocation(folder, FileName(kFailureFile)));
    // The success must be strictly newer, so with equal times the failure decides.
    if (succeeded && (!failed || success.GetModificationTime() > failure.GetModificationTime())) {
        return JobStatus::Succeeded;
    }
    if (!failed) {
        RetryFile retry(folder);
        // With BackOff::Ignore the retry file is not consulted and waitMinutes keeps its value.
        if (backOff == BackOff::Honour &&
            !retry.RetryDue(firstWaitMinutes_, maximumWaitMinutes_, waitMinutes)) {
            return JobStatus::Waiting;
        }
        return JobStatus::Startable;
    }
    std::string text;
    // A failure file that cannot be read still means failure, only without its cause.
    if (WindowsPlatform::ReadWholeFile(failure.GetLocation().ToLongPathForm(), text,
                                       kFailureReadLimit) != 0) {
        return JobStatus::Failed;
    }
    if (text == kDiskLimitFailure) return JobStatus::DiskLimitExceeded;
    if (text == kDiskFreeFailure) return JobStatus::DiskFreeExceeded;
    return JobStatus::Failed;
}

bool DownloadManager::EmptySuccessMarker(const FileLocation& folder) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string marker = FileLocation(folder, FileName(kSuccessFile)).ToLongPathForm();
    // Without O_CREAT a missing marker is an error and is not created. O_TRUNC empties the file in
    // place, and O_NOFOLLOW refuses a marker that is a link.
    const int file = calls.Open(marker.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW, 0);
    return file >= 0 && calls.Close(file) == 0;
}

void DownloadManager::Cleanup() {
    NameSet running;
    for (RunningJob& job : running_) {
        // The ids are noted before the list is cleared, because the threads of these jobs may go
        // on for a while and their folders must outlast the deletion below.
        running.insert(std::to_string(job.job->GetJobId()));
        job.job->SetStateDone();
    }
    for (RunningJob& job : running_) job.holder.Release();
    running_.clear();
    if (root_.IsEmpty()) return;

    DeleteStaleJobFolders(root_, running);
    for (FileLoop loop(root_); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        // A numbered folder still here is running or could not be deleted, and must not be
        // searched as if it were a group.
        if (!item.IsFolder() || item.IsLink() ||
            IsJobFolderName(item.GetLocation().GetNameText())) {
            continue;
        }
        DeleteStaleJobFolders(item.GetLocation(), running);
        try {
            // A group folder that was empty beforehand goes too, not only one emptied just now.
            if (IsEmptyFolder(item.GetLocation())) RemoveEmptyDirectory(item.GetLocation());
        } catch (const FileIOError&) {
            // Left for the next start.
        }
    }
}
