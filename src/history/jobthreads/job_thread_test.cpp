/*
 * Runs whole jobs against a loopback HTTP server or a scripted plugin and judges them by what they
 * leave behind: the files in the job folder, the requests the server saw and the lines of the
 * debug trace. Every job has the id 7 and works in the folder "7" of a scratch directory. Tests
 * that only need the outcome go through Run, which waits for the job to end; the stop test uses
 * Start, since it must reach the job while it is running. The retry count lives in the job folder,
 * so two runs over the same folder act as successive tries, and table tests empty the folder
 * between rows.
 */
#include "history/jobthreads/job_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "crypto/startup/crypto_startup.h"
#include "history/jobthreads/job_run_test_support.h"
#include "history/jobthreads/job_trace_test_support.h"
#include "net/jobs/retry_file.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/loopback_content_server.h"

namespace {

namespace fs = std::filesystem;
using job_trace_test::TraceFileOverride;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Supplies one address for every hash, as a notifier's lookup would.
class FixedLookup : public DownloadURLLookup {
public:
    explicit FixedLookup(std::string url) : url_(std::move(url)) {}
    // The hash is ignored and the lookup reports success, so a job given this object goes to the
    // fixed address instead of the item's own URL.
    bool Lookup(std::string_view, std::string& url) override {
        url = url_;
        return true;
    }

private:
    std::string url_;
};

// A plugin that takes every item and fails, or writes the body, as the test sets.
class ScriptedPlugin : public DownloadPlugin {
public:
    // Must be set before a job starts: calling an empty std::function throws
    // std::bad_function_call. The job calls it on its own thread, so tests assign it only between
    // runs.
    std::function<void(const FileLocation& file)> download;
    bool TakesItem(const DownloadItem&) override { return true; }
    // Whatever the callback throws passes straight through to the job, which is how a test selects
    // a plugin failure or a retryable one.
    void Download(const DownloadItem&, const FileLocation&, const FileLocation& file,
                  const DownloadThrottling&, const DiskLimits&) override {
        download(file);
    }
};

// Members are destroyed in reverse order of declaration, so runner_ goes first, ahead of the
// server and the scratch directory that its job uses.
class JobThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        RegisterSocketClientExceptions();
        // With a limit of 1 the first counted failure is still a retry and the second is final, so
        // two runs cover both outcomes.
        JobThread::SetRetryLimit(1);
        fs::create_directories(JobPath());
    }
    // The limit is process-wide, so leaving it at 1 would change later tests in the same process.
    void TearDown() override { JobThread::SetRetryLimit(kInitialRetryLimit); }

    fs::path JobPath() const { return fs::path(scratch_.Join("7")); }
    std::string InJob(std::string_view name) const { return (JobPath() / name).string(); }
    std::string FileText(std::string_view name) const {
        // "(none)" stands for a missing file, which keeps it apart from a file that exists but is
        // empty.
        return fs::exists(InJob(name)) ? ReadBytes(InJob(name)) : "(none)";
    }
    std::int32_t RetriesRecorded() const {
        RetryFile retries{FileLocation(JobPath().string())};
        // A result of 0 means that a retry file was loaded and holds no counted failure; -1 means
        // that none could be loaded.
        return retries.Load() ? retries.GetFailures() : -1;
    }

    // One item, the body's size given, fetched from the path.
    DownloadItemList Items(const std::string& path, std::size_t size) const {
        DownloadItemList items;
        // The size travels as decimal text and the hash is left empty. As the first item of its
        // list, the download ends up in the job folder as "1".
        items.Add(server_.Url(path), std::to_string(size), "", "f", ItemWanted::Yes,
                  ItemSkipping::No);
        return items;
    }
    JobThread& Start(DownloadItemList items, JobRetry retry = JobRetry::On,
                     DownloadSourceConfiguration settings = {}, DownloadPlugin* plugin = nullptr) {
        // Returns while the job may still be running; the caller waits on runner_ itself.
        return runner_.Start(new JobThread(7, std::move(items), FileLocation(JobPath().string()),
                                           std::move(settings), retry, DiskLimits{}, plugin));
    }
    void Run(DownloadItemList items, JobRetry retry = JobRetry::On,
             DownloadSourceConfiguration settings = {}, DownloadPlugin* plugin = nullptr) {
        // A runner of its own for each call lets one test run several jobs, each finished before
        // the next begins.
        job_run_test::JobRunner runner;
        runner.Start(new JobThread(7, std::move(items), FileLocation(JobPath().string()),
                                   std::move(settings), retry, DiskLimits{}, plugin));
        // The ASSERT macros need a function returning void, and a failing one leaves only this
        // helper; the test body carries on with its own checks.
        ASSERT_TRUE(runner.Wait(std::chrono::seconds(30)));
        ASSERT_FALSE(runner.HasFailed());
    }

    static constexpr std::uint32_t kInitialRetryLimit = 432;
    testing_support::ScratchDirectory scratch_;
    testing_support::LoopbackContentServer server_;
    job_run_test::JobRunner runner_;
};

TEST_F(JobThreadTest, ACompleteItemWritesTheSuccessFileAndDropsTheRetryFile) {
    const std::string body(25'000, 'x');
    server_.ServeRanges("/f", body);
    RetryFile retries{FileLocation(JobPath().string())};
    // One recorded failure already uses up the limit of 1, yet the job may still run, and its
    // success removes the record.
    retries.SetFailures(1);
    retries.Save();
    TraceFileOverride trace;
    Run(Items("/f", body.size()));
    EXPECT_EQ(FileText("0"), "A");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two texts of 25,000 bytes.
    EXPECT_TRUE(FileText("1") == body);
    EXPECT_EQ(FileText("retry"), "(none)");
    EXPECT_EQ(FileText("failed"), "(none)");
    EXPECT_TRUE(trace.Texts().empty());
}

TEST_F(JobThreadTest, AnItemAlreadyInTheFolderIsNotFetchedAgain) {
    // The two names under which the job accepts an earlier download: the plain item number, and
    // the cache name of an item with a hash.
    for (std::string present : {"1", "sha256_1_f"}) {
        SCOPED_TRACE(present);
        fs::remove_all(JobPath());
        fs::create_directories(JobPath());
        // "have" is four bytes long, matching the item's size "4".
        WriteBytes(InJob(present), "have");
        DownloadItemList items;
        items.Add(server_.Url("/f"), "4", "sha256:" + std::string(64, 'a'), "f", ItemWanted::Yes,
                  ItemSkipping::No);
        Run(std::move(items));
        EXPECT_EQ(FileText("0"), "A");
        EXPECT_EQ(FileText("failed"), "(none)");
    }
    // The server lives through both rounds, so a fetch in either one would show here.
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(JobThreadTest, WithLimitOneTheFirstFailureIsARetryAndTheSecondFails) {
    TraceFileOverride trace;
    server_.ServeBytes("/busy", "", {.status = 503});
    // The count is 0, below the limit of 1, so the failure goes to "lastFailure" and the count
    // becomes 1.
    Run(Items("/busy", 10));
    EXPECT_EQ(FileText("lastFailure"), "HttpRestartableServerBusy");
    EXPECT_EQ(RetriesRecorded(), 1);
    EXPECT_EQ(FileText("failed"), "(none)");

    // The folder is kept, so this run finds the count at 1, no longer below the limit: the reason
    // goes to "failed" and the count stays at 1.
    Run(Items("/busy", 10));
    EXPECT_EQ(FileText("failed"), "HttpRestartableServerBusy");
    EXPECT_EQ(RetriesRecorded(), 1);
    EXPECT_EQ(FileText("0"), "(none)");
    // Both runs trace the retryable failure, and only the second adds the line that gives up.
    EXPECT_EQ(trace.Texts(), (std::vector<std::string>{
                                 "Retrying (action 7): HttpRestartableServerBusy",
                                 "Retrying (action 7): HttpRestartableServerBusy",
                                 "Failing (action 7) after 1 retries.",
                             }));
}

TEST_F(JobThreadTest, RetryOutcomesDependOnTheSourceAndTheRetrySetting) {
    server_.ServeBytes("/busy", "", {.status = 503});
    server_.ServeBytes("/missing", "", {.status = 404});
    // Points at the busy path while the item itself names "/missing", so the recorded failure also
    // shows which address was used. It must outlive the runs, because the settings receive only a
    // pointer to it.
    FixedLookup lookup(server_.Url("/busy"));
    struct Case {
        const char* name;
        std::string path;
        JobRetry retry;
        DownloadURLLookup* lookup;
        std::string lastFailure;
        std::int32_t retries;  // -1: no retry file
    } cases[] = {
        {"a busy looked-up address costs no retry", "/missing", JobRetry::On, &lookup,
         "HttpRestartableServerBusy", 0},
        {"another status counts", "/missing", JobRetry::On, nullptr, "HttpRestartableBadHttpStatus",
         1},
        {"retry disabled records nothing", "/missing", JobRetry::Off, nullptr, "(none)", -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Without a fresh folder the last row, which expects no files, would find the
        // "lastFailure" and retry files of the row before it.
        fs::remove_all(JobPath());
        fs::create_directories(JobPath());
        DownloadSourceConfiguration settings;
        settings.SetURLLookup(row.lookup);
        Run(Items(row.path, 10), row.retry, settings);
        EXPECT_EQ(FileText("lastFailure"), row.lastFailure);
        EXPECT_EQ(RetriesRecorded(), row.retries);
        EXPECT_EQ(FileText("failed"), "(none)");
    }
}

TEST_F(JobThreadTest, PluginOutcomesBecomeTheJobsFiles) {
    ScriptedPlugin plugin;
    struct Case {
        const char* name;
        std::function<void(const FileLocation&)> download;
        std::string success;
        std::string failed;
        std::string lastFailure;
    } cases[] = {
        {"delivered", [](const FileLocation& file) { WriteBytes(file.GetText(), "body"); }, "A",
         "(none)", "(none)"},
        {"failed", [](const FileLocation&) { throw DownloadPluginFailure(UTF8Message{"broken"}); },
         "(none)", "broken", "(none)"},
        {"retryable",
         [](const FileLocation&) {
             throw DownloadPluginRetryableFailure(UTF8Message{"try later"});
         },
         "(none)", "(none)", "try later"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(JobPath());
        fs::create_directories(JobPath());
        // A plain failure ends in "failed" at once although a retry is still left; a retryable one
        // ends in "lastFailure".
        plugin.download = row.download;
        Run(Items("/unused", 4), JobRetry::On, {}, &plugin);
        EXPECT_EQ(FileText("0"), row.success);
        EXPECT_EQ(FileText("failed"), row.failed);
        EXPECT_EQ(FileText("lastFailure"), row.lastFailure);
    }
    // The plugin takes each item, so the URL is never asked for, not even after the plugin fails.
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(JobThreadTest, AStopRequestCancelsTheTransferWithoutOutcomeFiles) {
    TraceFileOverride trace;
    server_.ServeStall("/stall", 100'000, 1000);
    JobThread& job = Start(Items("/stall", 100'000));
    // Waiting for the request makes sure that the stop meets a transfer under way and not a job
    // that has yet to start.
    ASSERT_TRUE(server_.WaitForRequests([](const auto& seen) { return !seen.empty(); },
                                        std::chrono::seconds(10)));
    // A request seen by the server does not prove that the client is already waiting for the
    // answer; the pause gives it time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    job.RequestStop();
    // Ignored, the stop would leave the job to wait out the socket time-out of minutes.
    ASSERT_TRUE(runner_.Wait(std::chrono::minutes(1)));
    // The cancellation is traced, but it counts neither as a failure nor as a retry.
    EXPECT_EQ(trace.Texts(), std::vector<std::string>{"HttpHandlerCANCEL"});
    EXPECT_EQ(FileText("failed"), "(none)");
    EXPECT_EQ(FileText("lastFailure"), "(none)");
    // Without a client data folder the stopped job's folder stays for the manager.
    EXPECT_TRUE(fs::exists(JobPath()));
}

TEST_F(JobThreadTest, SettingsKeepWhatWasSet) {
    JobThread::SetSocketTimeoutSeconds(30'000);
    // 30,000 s times 1,000,000 is 30,000,000,000 µs, more than 32 bits can hold, so a narrower
    // computation would fail here.
    EXPECT_EQ(JobThread::GetSocketTimeout(), 30'000'000'000);
    JobThread::SetFirstRetryWaitMinutes(0);
    EXPECT_EQ(JobThread::GetFirstRetryWaitMinutes(), 0);
    EXPECT_EQ(JobThread::GetMaxRetryWaitMinutes(), 10);
    // These settings are process-wide and TearDown resets only the retry limit, so the test sets
    // them again itself. The checks above are EXPECTs, so a mismatch does not skip these lines.
    JobThread::SetSocketTimeoutSeconds(300);
    JobThread::SetFirstRetryWaitMinutes(1);
}

TEST_F(JobThreadTest, WriteFailedFileAppendsAndLastFailureReplaces) {
    const FileLocation folder(JobPath().string());
    JobThread::WriteFailedFile(folder, "one");
    JobThread::WriteFailedFile(folder, "two");
    JobThread::WriteLastFailureFile(folder, "a longer text");
    // The second text is shorter on purpose: overwriting without truncation would leave "shortger
    // text".
    JobThread::WriteLastFailureFile(folder, "short");
    EXPECT_EQ(FileText("failed"), "onetwo");
    EXPECT_EQ(FileText("lastFailure"), "short");
    // A missing folder is swallowed.
    EXPECT_NO_THROW(JobThread::WriteFailedFile(FileLocation(scratch_.Join("gone")), "x"));
}

}  // namespace
