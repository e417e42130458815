/*
 * Runs each download on a thread with a folder of its own and carries the finished file to the
 * cache. SubmitJob starts a job, WaitForFinishedJob sleeps until one ends, and TakeFinishedJob
 * settles its status; a success is measured, checked against its record, moved to the staging
 * folder and handed to the cache. CheckErrors words the reason for the other outcomes. Folders of
 * successful jobs are kept and renamed for later ones. Reset must come before the first job of an
 * operation, as it sets the root and picks the staging folder.
 */
#include "history/downloadloop/fr_download_manager.h"

#include <limits>
#include <utility>

#include "crypto/digests/file_hash_pair.h"
#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/whole_file.h"
#include "foundation/text/ascii_case.h"
#include "history/downloadloop/cache_write_failure.h"
#include "history/downloadloop/file_verification.h"
#include "history/downloadloop/job_folder_ownership.h"
#include "net/downloads/download_item.h"

namespace {

// Long enough for a job to notice its stop request and leave its transfer.
constexpr std::chrono::seconds kExitWait{30};

FileLocation FailedFilePath(const FileLocation& folder) {
    return FileLocation(folder, FileName("failed"));
}

FileLocation LastFailureFilePath(const FileLocation& folder) {
    return FileLocation(folder, FileName("lastFailure"));
}

// The whole text of the file with its line breaks left out; absent when it cannot be
// read.
std::optional<std::string> ReadReasonFile(const FileLocation& file) {
    // An empty file gives an empty text, which still counts as a reason; only a failed read gives
    // none.
    std::string bytes;
    if (WindowsPlatform::ReadWholeFile(file.ToLongPathForm(), bytes) != 0) return std::nullopt;
    std::string text;
    // Nothing takes the place of a line break: "a\r\nb" becomes "ab".
    for (char c : bytes) {
        if (c != '\r' && c != '\n') text.push_back(c);
    }
    return text;
}

std::optional<std::string> ReasonFromFile(const FileLocation& file, std::string_view debugLabel) {
    std::optional<std::string> reason = ReadReasonFile(file);
    if (!reason) return std::nullopt;
    if (IsLogChannelEnabled("debug")) LogLine("debug") << debugLabel << *reason;
    return "Error detected during download. Error=" + *reason;
}

using MeasuredDownload = std::pair<std::uint64_t, FileHashPair>;

// What the job measured while the body streamed, if it did.
std::optional<MeasuredDownload> MeasuredByJob(const FileLocation& file,
                                              const FileJobOutcome* outcome) {
    if (!outcome) return std::nullopt;
    // The bodies are keyed by bare file name, without the folder.
    const auto body = outcome->bodies.find(file.GetNameText());
    if (body == outcome->bodies.end()) return std::nullopt;
    return MeasuredDownload{body->second.size,
                            FileHashPair(body->second.sha256, body->second.sha1)};
}

// One read of the file, when it is there.
std::optional<MeasuredDownload> MeasureFile(const FileLocation& file) {
    FileItem found;
    if (!found.Find(file)) return std::nullopt;
    return MeasuredDownload{found.GetSize(), FileHashPair(file, nullptr)};
}

}  // namespace

FRDownloadManager::~FRDownloadManager() {
    // A job still running after the wait holds the raw pointer to the signal and will use it when
    // it ends. Giving up ownership leaves the signal alive for it, at the price of never freeing
    // it.
    if (!StopAndJoinJobs(kExitWait)) (void)finishSignal_.release();
}

FRDownloadManager& FRDownloadManager::Instance() {
    // Made on the first call and destroyed at process exit, where the destructor may wait for jobs
    // up to kExitWait.
    static FRDownloadManager manager;
    return manager;
}

void FRDownloadManager::Reset(const FileLocation& root, std::int32_t maxJobs) {
    (void)StopAndJoinJobs(kExitWait);
    // Must come before PickStagingFolder, which overwrites the path of the staging folder to be
    // deleted here.
    DeleteSpareJobFolders();
    std::uint64_t id = 0;
    // Drains the finished jobs of the operation before, so that none is collected as a job of the
    // next one. The base reports 0 when no more are left, and erasing 0 finds no entry.
    do {
        DownloadManager::TakeFinishedJob(id);
        jobs_.erase(id);
    } while (id != 0);
    folderFailures_.clear();
    // The next operation's settings may differ: its jobs open connections of their own.
    senders_ = std::make_shared<HTTPSenderPool>();
    SetRoot(root);
    SetMaxJobs(maxJobs);
    // A stopped manager leaves the folders under the new root alone.
    if (!IsStopped()) {
        DeleteFerrioJobFolders();
        PickStagingFolder();
    }
}

void FRDownloadManager::DeleteFerrioJobFolders() {
    for (FileLoop loop(GetRoot()); loop.More(); loop.Next()) {
        const FileLocation& path = loop.GetItem().GetLocation();
        // Both tests are needed: a folder of the user's may happen to bear a job folder's name,
        // and it must not be deleted.
        if (!IsJobFolderName(path.GetNameText()) ||
            FindJobFolderOwner(path) != JobFolderOwner::Ferrio) {
            continue;
        }
        try {
            DeleteTree(path);
        } catch (const FileIOError&) {
            // The download loop deletes it before it reuses the id, or skips the id.
        }
    }
}

DownloadStatus FRDownloadManager::SubmitJob(std::uint64_t jobId, std::string_view name,
                                            const DownloadItemList& items,
                                            const DownloadSourceConfiguration& settings) {
    if (IsStopped()) return DownloadStatus::Stopped;
    // A negative limit counts as 0 and refuses each job; cast directly to size_t, -1 would become
    // a huge number and lift the limit.
    if (GetRunningJobCount() >= static_cast<std::size_t>(std::max(GetMaxJobs(), 0))) {
        return DownloadStatus::None;
    }
    const FileLocation folder = GetJobFolder(jobId, name);
    try {
        MakeJobFolder(folder);
    } catch (const FileIOError& error) {
        // Without a folder there is no place for a reason file, so the text is kept here for
        // CheckErrors, which looks it up for the status Stopped.
        folderFailures_.insert_or_assign(
            jobId,
            DescribeCacheWriteFailure(error.GetErrorCode(),
                                      "the job folder " + folder.GetText() + " could not be made"));
        return DownloadStatus::Stopped;
    }
    // Shared by the job, which fills it, and the manager, which reads it after the job has ended
    // and been erased.
    auto outcome = std::make_shared<FileJobOutcome>();
    auto* job = new FRJobThread(jobId, items, folder, settings, outcome, senders_);
    // The holder takes over the new job before its thread starts; the bare pointer beside it
    // serves RequestStop.
    jobs_.insert_or_assign(jobId, FileJob{ThreadableHolder(job), job, std::move(outcome)});
    // Set before the start, since a quick job could otherwise end without waking a waiting owner.
    job->SetFinishSignal(finishSignal_.get());
    job->StartThread();
    AddRunningJob(job);
    return DownloadStatus::Running;
}

void FRDownloadManager::MakeJobFolder(const FileLocation& folder) {
    // Each spare is taken off the list before it is tried, so one that cannot move is not tried
    // again and the loop ends.
    while (!spareFolders_.empty()) {
        const FileLocation spare = std::move(spareFolders_.back());
        spareFolders_.pop_back();
        try {
            MoveToFreeNameChecked(spare, folder);
            return;
        } catch (const FileIOError&) {
            // A spare that cannot move is passed over; the next Reset deletes it.
        }
    }
    // An error here reaches the caller: SubmitJob records it for the job, and StageDownload passes
    // it on to FileDownload.
    CreateDirectoryTree(folder);
}

void FRDownloadManager::SpareJobFolder(const FileLocation& folder) {
    // A file job that succeeded leaves its download, which went to the staging folder,
    // and its success marker: nothing else (its transfer's temporary file became the
    // download). A folder whose marker cannot be emptied goes whole.
    if (EmptySuccessMarker(folder)) {
        spareFolders_.push_back(folder);
    } else {
        DeleteTree(folder);
    }
}

void FRDownloadManager::DeleteSpareJobFolders() noexcept {
    // The staging folder joins the spares so that one loop deletes them all; with the flag
    // cleared, the next staged file has the folder made again.
    if (stagingFolderMade_) {
        spareFolders_.push_back(stagingFolder_);
        stagingFolderMade_ = false;
    }
    for (const FileLocation& folder : spareFolders_) {
        // Caught folder by folder: one that resists does not keep the others, and an exception
        // leaving a noexcept function would end the process.
        try {
            // Only an emptied success marker may be in it.
            DeleteTree(folder);
        } catch (...) {
            // Left for the next Reset.
        }
    }
    spareFolders_.clear();
}

CollectedJob FRDownloadManager::TakeFinishedJob(const InProgressMap& inProgress,
                                                DownloadCache& cache) {
    const bool debug = IsLogChannelEnabled("debug");
    std::uint64_t id = 0;
    DownloadManager::TakeFinishedJob(id);
    if (debug) LogLine("debug") << " idFinished=" << id;
    // No job had finished; the result is the default one.
    if (id == 0) return {};

    std::uint32_t waitMinutes = 0;
    const DownloadStatus status =
        ToDownloadStatus(GetJobStatus(id, "", waitMinutes, BackOff::Honour));
    if (debug) {
        LogLine("debug") << "status of finished=" << StatusCode(status)
                         << (status == DownloadStatus::Startable ? " unknown???" : "");
    }
    // The job's thread has finished: its outcome is complete and no longer written.
    std::shared_ptr<FileJobOutcome> outcome;
    // The outcome is copied out before the erase, which drops the job's entry together with its
    // holder.
    if (const auto job = jobs_.find(id); job != jobs_.end()) {
        outcome = job->second.outcome;
        jobs_.erase(job);
    }
    if (status != DownloadStatus::Succeeded) {
        // A recorded write failure overrides the status: the job is reported as Failed with the
        // disk's reason.
        if (outcome && outcome->writeFailure) {
            return {id, DownloadStatus::Failed,
                    DescribeCacheWriteFailure(outcome->writeFailure->code,
                                              "the file could not be written in the cache "
                                              "folder " +
                                                  GetRoot().GetText())};
        }
        return {id, status};
    }

    // The entry names the expected size, hash and address. Without it there is nothing to check
    // the file against, so it is not given to the cache.
    const auto entry = inProgress.find(id);
    if (entry == inProgress.end()) {
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "idFinished not in InProgress list!!!";
        }
        return {id, status};
    }
    std::optional<std::string> mismatch = FileDownload(id, entry->second, outcome.get(), cache);
    if (mismatch) return {id, DownloadStatus::Failed, std::move(mismatch)};
    return {id, status};
}

std::optional<std::string> FRDownloadManager::FileDownload(std::uint64_t jobId,
                                                           const InProgressEntry& entry,
                                                           const FileJobOutcome* outcome,
                                                           DownloadCache& cache) {
    const FileLocation folder = GetJobFolder(jobId, "");
    const FileLocation file(
        folder, MakeHashDownloadName(ItemIdentity::ByHash, 0, entry.algorithm, entry.hash));
    // Used in two places: when no measurement can be had, and when the file turns out to be gone
    // at its move.
    const auto missing = [&folder] {
        DeleteTree(folder);
        return std::optional<std::string>("Downloaded file is missing.");
    };
    // A file the job measured is not looked up: its move to the staging folder finds it.
    std::optional<MeasuredDownload> measured = MeasuredByJob(file, outcome);
    // The disk is read again only if the job left no measurement for this file name.
    if (!measured) measured = MeasureFile(file);
    if (!measured) return missing();
    const auto& [size, digests] = *measured;
    const DownloadedFileFacts facts{
        .size = size, .sha1 = digests.GetSHA1(), .sha256 = digests.GetSHA256()};
    if (std::optional<std::string> mismatch =
            FindDownloadMismatch(facts, entry.size, entry.algorithm, entry.hash)) {
        // The refused body goes with its folder, so it cannot be taken for a good download later.
        DeleteTree(folder);
        return mismatch;
    }
    FileLocation staged;
    try {
        staged = StageDownload(jobId, file);
    } catch (const FileNotFoundError&) {
        // The move can also fail to find something on the staging side. If the download is still
        // there, it is not the missing one, and the error goes on to the caller.
        if (GetFileAttributesOf(file) != kInvalidFileAttributes) throw;
        return missing();
    } catch (const FileIOError& error) {
        // A full disk (the staging folder needs room of its own) fails this file alone;
        // another file may find room once the cache has taken the files before it.
        if (!IsDiskFullCode(error.GetErrorCode())) throw;
        // Deleting the folder also gives back the room that the download took.
        DeleteTree(folder);
        return DescribeCacheWriteFailure(
            error.GetErrorCode(),
            "the file could not be moved into the cache folder " + GetRoot().GetText());
    }
    cache.TakeFile(staged, digests, entry.algorithm, entry.url);
    if (IsLogChannelEnabled("debug")) {
        // Two choices suffice, as FindDownloadMismatch has turned away a record with an algorithm
        // other than sha1 or sha256.
        const OpenSSLHashValue& name =
            EqualIgnoringCase(entry.algorithm, "sha256") ? facts.sha256 : facts.sha1;
        LogLine("debug")
            << "file "
            << FileLocation(cache.GetCacheFolder(), FileName(name.ToHexString())).ToLongPathForm()
            << " moved.";
    }
    // Comes after the move: the folder may be renamed for another job from here on, so the
    // download must have left it.
    SpareJobFolder(folder);
    return std::nullopt;
}

void FRDownloadManager::PickStagingFolder() {
    // Starts at 18446744073709551615 and goes down past folders that belong to the user: if the
    // first is theirs, the one ending in 614 is tried.
    for (std::uint64_t id = std::numeric_limits<std::uint64_t>::max();; --id) {
        stagingFolder_ = GetJobFolder(id, "");
        const JobFolderOwner owner = FindJobFolderOwner(stagingFolder_);
        if (owner == JobFolderOwner::User) continue;
        // A folder that is already ours is used as it stands; otherwise StageDownload makes it
        // when the first file arrives.
        stagingFolderMade_ = owner == JobFolderOwner::Ferrio;
        return;
    }
}

FileLocation FRDownloadManager::StageDownload(std::uint64_t jobId, const FileLocation& file) {
    if (!stagingFolderMade_) {
        MakeJobFolder(stagingFolder_);
        // Set only after the folder was made: if that throws, the next file tries again.
        stagingFolderMade_ = true;
    }
    // Named by the job, as two records may name one file.
    const FileLocation staged(stagingFolder_, FileName("__d" + std::to_string(jobId)));
    // The file of job 12 becomes "__d12", and a leftover of that name is replaced.
    MoveToFreeNameReplacing(file, staged);
    return staged;
}

std::optional<std::string> FRDownloadManager::CheckErrors(std::uint64_t jobId,
                                                          DownloadStatus status) const {
    switch (status) {
        case DownloadStatus::Stopped: {
            // An entry exists only if SubmitJob could not make the folder; Stopped for another
            // reason gets the general text.
            const auto failure = folderFailures_.find(jobId);
            if (failure != folderFailures_.end()) return failure->second;
            return "Configuration Error.";
        }
        case DownloadStatus::Failed:
        case DownloadStatus::Startable: {
            const FileLocation folder = GetJobFolder(jobId, "");
            // "failed" is asked first, and "lastFailure" counts only when it cannot be read.
            if (auto reason = ReasonFromFile(FailedFilePath(folder), "CheckErrors reason=")) {
                return reason;
            }
            if (auto reason =
                    ReasonFromFile(LastFailureFilePath(folder), "CheckErrors last reason=")) {
                return reason;
            }
            return "Unknown reason.";
        }
        case DownloadStatus::DiskLimitExceeded:
            return "Disk space limited.";
        case DownloadStatus::DiskFreeExceeded:
            return "Disk free space limited.";
        // The remaining statuses, such as Succeeded or Running, are no errors and give no reason.
        default:
            return std::nullopt;
    }
}

bool FRDownloadManager::AnyJobFinished() const {
    for (const auto& [id, job] : jobs_) {
        if (job.holder.IsFinished()) return true;
    }
    return false;
}

void FRDownloadManager::WaitForFinishedJob(std::chrono::milliseconds limit) const {
    // The count is read before the flags are looked at, so a job finishing in between
    // ends the wait at once.
    const std::uint64_t seen = finishSignal_->GetCount();
    // A finished job stays in jobs_ until it is collected, so the wait returns at once while one
    // is left over.
    if (AnyJobFinished()) return;
    (void)finishSignal_->WaitForChange(seen, limit);
}

bool FRDownloadManager::StopAndJoinJobs(std::chrono::milliseconds limit) {
    // All jobs are told to stop before the wait begins, so they wind down side by side and share
    // one limit instead of using it up one after another.
    for (auto& [id, job] : jobs_) job.job->RequestStop();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const std::uint64_t seen = finishSignal_->GetCount();
        // Asked before the time is, so even a limit of zero gives true when no job is left
        // running.
        if (CountUnfinishedJobs() == 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions: with 0.6 ms left this is 0 and the wait is given up.
        if (left.count() <= 0) return false;
        (void)finishSignal_->WaitForChange(seen, left);
    }
}

std::size_t FRDownloadManager::CountUnfinishedJobs() const {
    std::size_t unfinished = 0;
    for (const auto& [id, job] : jobs_) {
        // Finished jobs that were not collected yet are still in the map and must not count.
        if (!job.holder.IsFinished()) ++unfinished;
    }
    return unfinished;
}
