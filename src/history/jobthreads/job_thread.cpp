/*
 * Downloads a job's items one after another into the job folder and leaves the outcome there as
 * files. Run takes each wanted item to FetchItem, which tries the plugin or one source address
 * after another through Transfer. Failures come back as a retry text or a failure text; the first
 * of either ends the loop, through RetryDecision or RecordFailure. Only the last wanted item's
 * success writes the success file. EndRun then closes the files and, for a stopped job, removes
 * the folder.
 */
#include "history/jobthreads/job_thread.h"

#include <utility>

#include "data/directories/directory_operations.h"
#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "foundation/system/storage_locations.h"
#include "foundation/templates/message_template.h"
#include "history/jobthreads/transfer_failures.h"
#include "net/jobs/retry_file.h"
#include "net/restartable/restartable_errors.h"
#include "net/socketclient/http_socket_client.h"

namespace {

// The client's data folder, or empty when this machine has no client storage.
const FileLocation& DataFolder() {
    // Looked up once; a failed lookup is kept too, as an empty location, and EndRun then deletes
    // nothing.
    static const FileLocation folder = [] {
        try {
            return GetDataFolderLocation();
        } catch (...) {
            return FileLocation();
        }
    }();
    return folder;
}

std::string JobLine(std::string_view format, std::string_view name, std::string_view text) {
    return std::string(FormatText(LiteralFormatText(format).Append(name).Append(text)).view());
}

}  // namespace

JobThread::JobThread(std::uint64_t jobId, DownloadItemList items, FileLocation jobFolder,
                     DownloadSourceConfiguration settings, JobRetry retry, DiskLimits disk,
                     DownloadPlugin* plugin)
    : items_(std::move(items)),
      settings_(std::move(settings)),
      jobFolder_(std::move(jobFolder)),
      jobId_(jobId),
      retry_(retry),
      disk_(disk),
      plugin_(plugin) {
    // Read from the member, since the parameter has been moved from by now.
    const DownloadProxySettings& proxy = settings_.Proxy();
    proxied_.proxyHost = AutoUString<UTF8>(proxy.host);
    proxied_.proxyPort = static_cast<std::uint16_t>(proxy.port);
    proxied_.proxyUser = AutoUString<UTF8>(proxy.user);
    proxied_.proxyPassword = AutoUString<UTF8>(proxy.password);
}

void JobThread::RequestStop() {
    // Set before the transfer is cancelled, so that the run ended by the cancel finds the flag in
    // EndRun.
    stopping_ = true;
    stopEvent_.Set();
    handler_.Cancel();
}

void JobThread::Run() {
    try {
        const std::size_t count = items_.Count();
        for (std::size_t index = 0; index < count; ++index) {
            const DownloadItem& item = items_.At(index);
            if (!item.IsWanted() || item.IsSkipped()) continue;
            // Stands as the failure if the settings yield not even one address; any attempt
            // replaces or clears it.
            std::string failure = "DownloadManager provided with no source configuration";
            std::string retry;
            ServerBusy busy = ServerBusy::No;
            FetchItem(item, failure, retry, busy);
            // Checked before the failure text, so an item with both texts is retried rather than
            // failed.
            if (!retry.empty()) {
                DebugTrace(JobLine("Retrying (action {name}): {msg}", GetJobName(), retry));
                RetryDecision(retry, busy);
                break;
            }
            if (!failure.empty()) {
                RecordFailure(failure);
                break;
            }
            // No wanted item is left after this one, so the job is complete: the retry record goes
            // first, then success is written.
            if (!items_.AnyFlaggedFrom(index + 1)) {
                RetryFile(jobFolder_).Remove();
                WriteSuccessFile();
            }
        }
    } catch (const HttpHandlerCANCEL&) {
        DebugTrace("HttpHandlerCANCEL");
    } catch (const DownloadPluginCanceled&) {
        DebugTrace("ClientDownloadPluginCanceled");
    } catch (const std::exception& error) {
        // Closes the download's files before the failure is recorded.
        handler_.CloseFiles();
        WriteFailedFile(jobFolder_, error.what());
    }
    // Outside the try block, so it follows normal ends, cancels and recorded errors alike.
    EndRun();
}

// Success is reported by leaving both texts empty.
void JobThread::FetchItem(const DownloadItem& item, std::string& failure, std::string& retry,
                          ServerBusy& busy) {
    const FileName name = item.GetDownloadFileName();
    const FileLocation file(jobFolder_, name);
    if (IsAlreadyFetched(item, file)) {
        failure.clear();
        return;
    }
    if (plugin_ != nullptr && plugin_->TakesItem(item)) {
        try {
            plugin_->Download(item, jobFolder_, file, GetThrottling(), disk_);
            failure.clear();
        } catch (...) {
            ClassifyPluginFailure(retry, failure);
        }
        // An item the plugin takes never falls back to the source addresses, even when the plugin
        // fails.
        return;
    }
    // Starts the address sequence afresh, because the previous item may have stopped partway
    // through it.
    settings_.ResetDownloadURLSequence();
    std::string url;
    bool lookedUp = false;
    while (settings_.MakeDownloadURL(url, item.GetIdentity(), name.GetText(), item.GetURL(),
                                     item.GetHash(), item.GetHashAlgorithm(), lookedUp)) {
        try {
            // Looked-up addresses are reached directly, the others with the proxy settings from
            // the constructor.
            Transfer(item, name, url, lookedUp ? direct_ : proxied_);
            failure.clear();
            // Drops the text of an earlier address that failed; otherwise Run would retry an item
            // that has arrived.
            retry.clear();
            return;
        } catch (...) {
            ClassifyTransferFailure(retry, failure);
            // Only a busy looked-up server counts, and the mark stays for the rest of this item.
            if (lookedUp && retry == "HttpRestartableServerBusy") busy = ServerBusy::Yes;
        }
    }
}

bool JobThread::IsAlreadyFetched(const DownloadItem& item, const FileLocation& file) const {
    if (GetFileAttributesOf(file) != kInvalidFileAttributes) return true;
    // Items known by ordinal may lie in the folder under another name, so one match for the cache
    // name is enough.
    return item.IsIdentifiedByOrdinal() && FileLoop(jobFolder_, item.GetCacheFileName()).More();
}

void JobThread::Transfer(const DownloadItem& item, const FileName& name, const std::string& url,
                         HttpConnectionSettings& via) {
    handler_.Setup(item, url, jobFolder_, name.GetText(), item.GetOrdinal(), GetThrottling(),
                   disk_);
    // Returning without an exception counts as success in FetchItem, and no request is sent.
    if (!handler_.PrepareResume()) return;
    // Closes the files on each way out below, exceptions included.
    struct Closer {
        HttpRestartableHandler& handler;
        ~Closer() { handler.CloseFiles(); }
    } closer{handler_};
    SendHTTPRequest(handler_, via, GetSocketTimeout(), CertificateHandling::Full);
    // A request can return normally and still leave the item incomplete; the exception sends
    // FetchItem on to the next address.
    if (!handler_.IsFinished()) throw HttpRestartableBadContent();
    // A finished transfer wipes the retry count, so failures do not add up across items.
    RetryFile(jobFolder_).Remove();
}

void JobThread::RecordFailure(std::string_view text) {
    DebugTrace(JobLine("Failure (action {name}): {msg}", GetJobName(), text));
    WriteFailedFile(jobFolder_, text);
}

void JobThread::RetryDecision(std::string_view reason, ServerBusy busy) {
    if (retry_ == JobRetry::Off) return;
    RetryFile retries(jobFolder_);
    (void)retries.Load();  // a missing file means no retries so far
    // With the limit at 432, a count of 431 is saved as 432 and the job may run again; the next
    // failure finds 432 and is final.
    if (static_cast<std::uint32_t>(retries.GetFailures()) < GetRetryLimit()) {
        WriteLastFailureFile(jobFolder_, reason);
        // A busy server does not use up a retry, but the time of the failure is still saved.
        if (busy == ServerBusy::No) retries.SetFailures(retries.GetFailures() + 1);
        retries.SetLastFailureMinutes(GetCurrentSystemMinutes());
        retries.Save();
        return;
    }
    DebugTrace(JobLine("Failing (action {name}) after {n} retries.", GetJobName(),
                       std::to_string(retries.GetFailures())));
    WriteFailedFile(jobFolder_, reason);
}

void JobThread::EndRun() noexcept {
    handler_.CloseFiles();
    // Only a stopped job loses its folder; otherwise the outcome files must stay.
    if (!stopping_) return;
    try {
        const FileLocation& data = DataFolder();
        // Deletes only below a known data folder and never that folder itself, since the whole
        // tree goes.
        if (!data.IsEmpty() && jobFolder_.GetText() != data.GetText() &&
            IsWithinDirectory(data.GetText(), jobFolder_)) {
            DeleteTree(jobFolder_);
        }
    } catch (...) {
        // A stopped job's folder that cannot go is cleared with the manager's leftovers.
    }
}
