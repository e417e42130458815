/*
 * Tests the manager on real folders in a scratch directory, with held jobs in place of downloads.
 * TestManager opens up the protected job list: Submit starts a HeldJob whose thread loops until
 * Release or SetStateDone, and TakeOnceFinished waits for its end on a signal shared by the whole
 * process. The status tests write result files by hand and compare GetJobStatus with tables. The
 * byte layout of RetryFile is checked here as well.
 */
#include "net/jobs/download_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/files/file_name.h"
#include "foundation/threads/finish_signal.h"
#include "net/downloads/download_item.h"
#include "net/jobs/retry_file.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // caller sets the file's time or asks for a status.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes through RetryFile and not as raw bytes, so the back-off table does not depend on the
// file's layout.
void WriteRetryFile(const fs::path& folder, std::int32_t failures, std::uint32_t minutes) {
    fs::create_directories(folder);
    RetryFile retry{FileLocation(folder.string())};
    retry.SetFailures(failures);
    retry.SetLastFailureMinutes(minutes);
    retry.Save();
}

// A job whose thread runs until it is told to finish.
class HeldJob : public DownloadJob {
public:
    explicit HeldJob(std::uint64_t id, std::atomic<int>* done) : id_(id), done_(done) {}
    std::uint64_t GetJobId() const override { return id_; }
    void SetStateDone() override {
        release_ = true;
        ++*done_;
    }
    // Ends the thread as SetStateDone does but leaves the count alone, so done counts only the
    // jobs that were cancelled.
    void Release() { release_ = true; }

protected:
    void Run() override {
        while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    std::uint64_t id_;
    // Points into the TestManager that submitted the job. Run does not touch it, so the thread may
    // outlast that manager.
    std::atomic<int>* done_;
    // Atomic because the test's thread sets it while the job's thread polls it.
    std::atomic<bool> release_{false};
};

// Left to the process: a job thread may notify it after its test has ended.
FinishSignal& JobsFinished() {
    static auto* signal = new FinishSignal;
    return *signal;
}

class TestManager : public DownloadManager {
public:
    HeldJob* Submit(std::uint64_t id) {
        auto* job = new HeldJob(id, &done);
        // The job is listed and given its signal before its thread starts, so the manager already
        // holds a reference and even a thread that ends at once is noticed.
        AddRunningJob(job);
        job->SetFinishSignal(&JobsFinished());
        job->StartThread();
        return job;
    }
    // Takes the next job to finish; 0 when none finished within a minute.
    std::uint64_t TakeOnceFinished() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::uint64_t id = 0;
        for (;;) {
            // Read before the look for a finished job. If one ends between the look and the wait,
            // the count has already moved on from seen and the wait does not sleep through it.
            const std::uint64_t seen = JobsFinished().GetCount();
            TakeFinishedJob(id);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (id != 0 || left.count() <= 0) return id;
            (void)JobsFinished().WaitForChange(seen, left);
        }
    }
    using DownloadManager::GetRunningJobCount;
    std::atomic<int> done{0};
};

class DownloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates "cache" one level below the scratch directory, which is as deep as SetRoot can
        // go. Without it the statuses would come back as Stopped.
        manager_.SetRoot(FileLocation(root_.string()));
        ASSERT_FALSE(manager_.IsStopped());
    }

    JobStatus Status(std::uint64_t id, std::string_view group = "",
                     BackOff backOff = BackOff::Honour) {
        return manager_.GetJobStatus(id, group, wait_, backOff);
    }

    // The order of the members counts: root_ is computed from scratch_, and the manager is
    // destroyed before the directory it works in.
    testing_support::ScratchDirectory scratch_;
    fs::path root_ = scratch_.Path() / "cache";
    TestManager manager_;
    // No table expects 999 as a real wait, so finding it afterwards shows that GetJobStatus wrote
    // nothing.
    std::uint32_t wait_ = 999;
};

TEST_F(DownloadManagerTest, StatusFromTheJobFolderByTable) {
    using namespace std::chrono_literals;
    enum class Newer { Success, Failure };
    struct Case {
        const char* label;
        const char* success;  // nullptr: no "0" file
        const char* failure;  // nullptr: no "failed" file
        Newer newer;
        JobStatus expected;
    };
    const Case cases[] = {
        {"no files", nullptr, nullptr, Newer::Success, JobStatus::Startable},
        {"success marker", "A", nullptr, Newer::Success, JobStatus::Succeeded},
        {"two-byte marker ignored", "AA", nullptr, Newer::Success, JobStatus::Startable},
        {"empty marker ignored", "", nullptr, Newer::Success, JobStatus::Startable},
        {"success newer than failure", "A", "Other", Newer::Success, JobStatus::Succeeded},
        {"failure newer", "A", "SomeError", Newer::Failure, JobStatus::Failed},
        {"disk limit", "A", "HttpRestartableDiskLimitExceeded", Newer::Failure,
         JobStatus::DiskLimitExceeded},
        {"disk free", nullptr, "HttpRestartableDiskFreeExceeded", Newer::Failure,
         JobStatus::DiskFreeExceeded},
        {"disk limit with line break", nullptr, "HttpRestartableDiskLimitExceeded\n",
         Newer::Failure, JobStatus::Failed},
        {"empty failure", nullptr, "", Newer::Failure, JobStatus::Failed},
    };
    // Each case gets a folder of its own, from 101 on, so that no file of an earlier case is seen.
    std::uint64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root_ / std::to_string(++id);
        fs::create_directories(folder);
        // The times are set by hand, ten seconds apart, so the result does not hang on how quickly
        // the two files are written or how finely the volume keeps time.
        const auto base = fs::file_time_type::clock::now() - 1h;
        if (c.success != nullptr) {
            WriteFile(folder / "0", c.success);
            fs::last_write_time(folder / "0", base + (c.newer == Newer::Success ? 10s : 0s));
        }
        if (c.failure != nullptr) {
            WriteFile(folder / "failed", c.failure);
            fs::last_write_time(folder / "failed", base + (c.newer == Newer::Failure ? 10s : 0s));
        }
        EXPECT_EQ(Status(id), c.expected);
    }
}

// An emptied marker is no success, and it keeps its inode for the folder's next job.
TEST_F(DownloadManagerTest, AnEmptiedSuccessMarkerIsNoSuccessAndKeepsItsInode) {
    const fs::path folder = root_ / "7";
    WriteFile(folder / "0", "A");
    ASSERT_EQ(Status(7), JobStatus::Succeeded);
    struct stat before {};
    ASSERT_EQ(::stat((folder / "0").c_str(), &before), 0);

    EXPECT_TRUE(DownloadManager::EmptySuccessMarker(FileLocation(folder.string())));
    struct stat after {};
    ASSERT_EQ(::stat((folder / "0").c_str(), &after), 0);
    // An equal number shows that the file was truncated and not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, 0);
    // With an empty marker and neither a failure nor a retry file, the folder reads like that of a
    // job not yet run.
    EXPECT_EQ(Status(7), JobStatus::Startable);

    fs::create_directories(root_ / "8");
    EXPECT_FALSE(DownloadManager::EmptySuccessMarker(FileLocation((root_ / "8").string())))
        << "no marker to empty";
    EXPECT_FALSE(fs::exists(root_ / "8" / "0"));
}

TEST_F(DownloadManagerTest, IdZeroFailsAndAStoppedManagerSaysSoFirst) {
    EXPECT_EQ(Status(0), JobStatus::Failed);
    TestManager stopped;
    // No root was set, so the manager is still stopped from its construction, and that answer
    // comes before the Failed of id 0.
    EXPECT_EQ(stopped.GetJobStatus(0, "", wait_, BackOff::Honour), JobStatus::Stopped);
    // A root whose parent is missing cannot be made in one level.
    stopped.SetRoot(FileLocation((root_ / "missing" / "deeper").string()));
    EXPECT_TRUE(stopped.IsStopped());
    EXPECT_EQ(stopped.GetJobStatus(5, "", wait_, BackOff::Honour), JobStatus::Stopped);
}

TEST_F(DownloadManagerTest, RetryBackOffByTable) {
    struct Case {
        const char* label;
        std::int32_t failures;
        std::int32_t minutesAgo;
        std::uint32_t first;
        std::uint32_t maximum;
        BackOff backOff;
        JobStatus expected;
        std::uint32_t wait;  // 999: left unchanged
    };
    // The wait doubles with each failure after the first, up to the maximum. With a first wait of
    // 5, three failures give 5, 10, 20, and six would give 160 but are cut to 60. The value handed
    // back is the whole wait: 10 minutes after the failure it is still 20.
    const Case cases[] = {
        {"doubled twice, not yet due", 3, 10, 5, 60, BackOff::Honour, JobStatus::Waiting, 20},
        {"doubled twice, due", 3, 25, 5, 60, BackOff::Honour, JobStatus::Startable, 20},
        {"exactly the wait ago is due", 3, 20, 5, 60, BackOff::Honour, JobStatus::Startable, 20},
        {"capped at the maximum", 6, 10, 5, 60, BackOff::Honour, JobStatus::Waiting, 60},
        {"one failure waits the first", 1, 2, 5, 60, BackOff::Honour, JobStatus::Waiting, 5},
        {"no failure waits the first", 0, 2, 5, 60, BackOff::Honour, JobStatus::Waiting, 5},
        {"first wait 0 never delays", 9, 0, 0, 60, BackOff::Honour, JobStatus::Startable, 0},
        {"huge failure count stays capped", 1000, 10, 5, 60, BackOff::Honour, JobStatus::Waiting,
         60},
        {"negative failure count waits the first", -4, 1, 5, 60, BackOff::Honour,
         JobStatus::Waiting, 5},
        {"back-off ignored", 3, 10, 5, 60, BackOff::Ignore, JobStatus::Startable, 999},
    };
    std::uint64_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case that must wait has at least three minutes to spare, so the result holds even
        // if the minute turns between writing the file and asking.
        WriteRetryFile(root_ / std::to_string(++id), c.failures,
                       GetCurrentSystemMinutes() - static_cast<std::uint32_t>(c.minutesAgo));
        manager_.SetRetryWaits(c.first, c.maximum);
        wait_ = 999;
        EXPECT_EQ(Status(id, "", c.backOff), c.expected);
        EXPECT_EQ(wait_, c.wait);
    }
}

TEST_F(DownloadManagerTest, UnreadableRetryFileMeansNoBackOff) {
    // A saved retry file has 12 bytes. These have 0, 11 and 13, and each counts as no retry file,
    // leaving the wait untouched.
    const std::string shapes[] = {"", std::string(11, '\0'), std::string(13, '\x10')};
    std::uint64_t id = 300;
    for (const std::string& bytes : shapes) {
        SCOPED_TRACE(bytes.size());
        WriteFile(root_ / std::to_string(++id) / "retry", bytes);
        wait_ = 999;
        EXPECT_EQ(Status(id), JobStatus::Startable);
        EXPECT_EQ(wait_, 999U);
    }
}

TEST_F(DownloadManagerTest, GroupFoldersAreOneCheckedComponent) {
    WriteFile(root_ / "g1" / "7" / "0", "A");
    EXPECT_EQ(Status(7, "g1"), JobStatus::Succeeded);
    // The same id without a group names another folder, so the marker under g1 does not count for
    // it.
    EXPECT_EQ(Status(7), JobStatus::Startable);
    // A group is checked before it becomes part of a path. A separator, the reserved name ".." and
    // a name of 300 characters each raise an exception of their own.
    EXPECT_THROW((void)Status(7, "../g1"), IllegalFileName);
    EXPECT_THROW((void)Status(7, ".."), IllegalFileNameReserved);
    EXPECT_THROW((void)Status(7, std::string(300, 'g')), DownloadFileNameTooLong);
}

TEST(RetryFileTest, SavesThreeLittleEndianValues) {
    testing_support::ScratchDirectory scratch;
    RetryFile retry{FileLocation(scratch.Path().string())};
    retry.SetFailures(0x01020304);
    retry.SetLastFailureMinutes(0xA0B0C0D0);
    retry.Save();
    std::ifstream in(scratch.Path() / "retry", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is given because the literal contains zero bytes, at which it would otherwise
    // end. Each value has its lowest byte first: 0x01020304 is stored as 04 03 02 01.
    EXPECT_EQ(bytes, std::string("\x10\0\0\0\x04\x03\x02\x01\xD0\xC0\xB0\xA0", 12));

    RetryFile loaded{FileLocation(scratch.Path().string())};
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetFailures(), 0x01020304);
    EXPECT_EQ(loaded.GetLastFailureMinutes(), 0xA0B0C0D0U);
    loaded.Remove();
    EXPECT_FALSE(fs::exists(scratch.Path() / "retry"));
    EXPECT_FALSE(loaded.Load());
    // The count must not keep the value loaded before the file was removed.
    EXPECT_EQ(loaded.GetFailures(), 0);
}

TEST_F(DownloadManagerTest, RunningJobsAreReportedAndTakenWhenFinished) {
    HeldJob* first = manager_.Submit(11);
    HeldJob* second = manager_.Submit(12);
    EXPECT_EQ(Status(11), JobStatus::Running);

    // Starts at 99 to show that the call itself writes the 0.
    std::uint64_t taken = 99;
    manager_.TakeFinishedJob(taken);
    EXPECT_EQ(taken, 0U);
    EXPECT_EQ(manager_.GetRunningJobCount(), 2U);

    // The later job ends first, so it has to be found behind one that is still running.
    second->Release();
    EXPECT_EQ(manager_.TakeOnceFinished(), 12U);
    EXPECT_EQ(manager_.GetRunningJobCount(), 1U);
    // Job 12 made no folder, so once it is off the list nothing speaks against starting it.
    EXPECT_EQ(Status(12), JobStatus::Startable);
    // The manager's destructor does not end the job, so without this its thread would go on
    // looping.
    first->Release();
}

TEST_F(DownloadManagerTest, CleanupKeepsPlainFilesAndRemovesOnlyStaleJobFolders) {
    // The root is the download cache: its files are the cache's content.
    WriteFile(root_ / "sha1_d_0123", "cached payload");
    // A number as its name is not enough: only a folder may be deleted as a job's.
    WriteFile(root_ / "17", "a plain file with a numbered name");
    WriteFile(root_ / "5" / "1_tmp", "stale job");
    WriteFile(root_ / "6" / "0", "A");
    WriteFile(root_ / "group" / "8" / "x", "stale grouped job");
    WriteFile(root_ / "group" / "note.txt", "kept");
    WriteFile(root_ / "group" / "sub" / "y", "not a job folder");
    WriteFile(root_ / "emptied" / "9" / "z", "stale");
    fs::create_directories(root_ / "other");
    WriteFile(scratch_.Path() / "outside" / "keep", "outside the cache");
    // One link is named like a job and one like a group. Neither may be followed or deleted, so
    // the file outside has to survive.
    fs::create_directory_symlink(scratch_.Path() / "outside", root_ / "10");
    fs::create_directory_symlink(scratch_.Path() / "outside", root_ / "linkgroup");

    // Running during the cleanup, job 6 must be cancelled but keep its folder.
    manager_.Submit(6);
    manager_.Cleanup();

    EXPECT_EQ(manager_.done.load(), 1);
    EXPECT_EQ(manager_.GetRunningJobCount(), 0U);
    struct Expectation {
        fs::path path;
        bool exists;
    };
    const Expectation expectations[] = {
        {root_ / "sha1_d_0123", true},
        {root_ / "17", true},
        {root_ / "5", false},
        {root_ / "6" / "0", true},
        {root_ / "group" / "8", false},
        {root_ / "group" / "note.txt", true},
        {root_ / "group" / "sub" / "y", true},
        {root_ / "emptied", false},
        {root_ / "other", false},
        {root_ / "10", true},
        {root_ / "linkgroup", true},
        {scratch_.Path() / "outside" / "keep", true},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.path.string());
        // symlink_status looks at the link itself, where a plain exists would answer for its
        // target.
        EXPECT_EQ(fs::exists(fs::symlink_status(e.path)), e.exists);
    }
}

}  // namespace
