#pragma once
// JobThread: a download job. Owns copies of its items and source settings, runs its body
// once on its own thread (Run) and reports only through files in its job folder.
// RequestStop may come from any thread: it sets the stop event behind the job's
// Interruptor (handed to every exchange of the job) and cancels the restartable
// transfer. The base body records every failure in the folder and lets nothing escape.
// The plugin is not owned and must outlive the job. The process-wide settings and the
// debug trace each take their own lock.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/threads/manual_reset_event.h"
#include "history/jobthreads/download_plugin.h"
#include "net/connectionsettings/http_connection_settings.h"
#include "net/downloads/download_item_list.h"
#include "net/downloads/download_source_configuration.h"
#include "net/jobs/download_job.h"
#include "net/restartable/http_restartable_handler.h"

enum class JobRetry { Off, On };
// Whether a failure came from a busy notifier candidate, which costs no retry.
enum class ServerBusy { No, Yes };

class JobThread : public DownloadJob {
public:
    JobThread(std::uint64_t jobId, DownloadItemList items, FileLocation jobFolder,
              DownloadSourceConfiguration settings, JobRetry retry, DiskLimits disk,
              DownloadPlugin* plugin = nullptr);

    std::uint64_t GetJobId() const override { return jobId_; }
    void RequestStop();
    void SetStateDone() override { RequestStop(); }
    // Whether the success file was written; read after the job finished.
    bool HasSucceeded() const { return succeeded_.load(); }

    // Process-wide job settings; each call takes the settings' lock.
    static void SetRetryLimit(std::uint32_t limit);
    static std::uint32_t GetRetryLimit();
    static void SetFirstRetryWaitMinutes(std::int32_t minutes);
    static std::int32_t GetFirstRetryWaitMinutes();
    static std::int32_t GetMaxRetryWaitMinutes();
    // Stored in microseconds, computed in 64 bits.
    static void SetSocketTimeoutSeconds(std::int64_t seconds);
    static std::int64_t GetSocketTimeout();
    static DownloadThrottling GetThrottling();

    // Appends "At hh:mm:ss +hhmm {text}" to the file that the client setting
    // "_CVNClient_JobThread_DebugOutPath" names; nothing when it names none. Lines of
    // concurrent jobs never interleave. File errors propagate.
    static void DebugTrace(std::string_view text);
    // Appends the text to the folder's "failed"; never throws.
    static void WriteFailedFile(const FileLocation& jobFolder, std::string_view text) noexcept;
    // Makes the text the whole of the folder's "lastFailure"; never throws.
    static void WriteLastFailureFile(const FileLocation& jobFolder, std::string_view text) noexcept;

protected:
    void Run() override;

    const DownloadItemList& GetItems() const { return items_; }
    DownloadSourceConfiguration& GetSourceSettings() { return settings_; }
    const FileLocation& GetJobFolder() const { return jobFolder_; }
    // The job folder's last component: the job id in decimal.
    std::string GetJobName() const { return jobFolder_.GetNameText(); }
    // Throws StopRequest once RequestStop was called.
    Interruptor& GetInterruptor() { return interruptor_; }
    // Traces "Failure (action {job}): {text}" and appends the text to "failed".
    void RecordFailure(std::string_view text);
    // Writes "0" holding "A" and sets Succeeded; "Unable to write success file." to
    // "failed" when that fails.
    void WriteSuccessFile();

    // After a retryable failure: "lastFailure" and one more retry while below the limit,
    // else "failed" with the reason.
    void RetryDecision(std::string_view reason, ServerBusy busy);

private:
    // The restartable attempts of one item; the texts are its failure and retry texts.
    void FetchItem(const DownloadItem& item, std::string& failure, std::string& retry,
                   ServerBusy& busy);
    // The file is in the folder, or, for a numbered item, a file under its cache name.
    bool IsAlreadyFetched(const DownloadItem& item, const FileLocation& file) const;
    // One attempt over the connection; the file is complete when it returns.
    void Transfer(const DownloadItem& item, const FileName& name, const std::string& url,
                  HttpConnectionSettings& via);
    // After the body: a stopped job removes its folder when that lies in the data folder.
    void EndRun() noexcept;

    DownloadItemList items_;
    DownloadSourceConfiguration settings_;
    FileLocation jobFolder_;
    std::uint64_t jobId_;
    JobRetry retry_;
    std::atomic<bool> succeeded_ = false;
    DiskLimits disk_;
    HttpRestartableHandler handler_{{}};
    std::atomic<bool> stopping_ = false;
    ManualResetEvent stopEvent_;
    EventInterruptor interruptor_{&stopEvent_};
    DownloadPlugin* plugin_;
    // The socket client's connections: through the settings' proxy, and direct for
    // addresses that the URL lookup supplied.
    HttpConnectionSettings proxied_;
    HttpConnectionSettings direct_;
};
