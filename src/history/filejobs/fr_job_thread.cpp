#include "history/filejobs/fr_job_thread.h"

#include <utility>

#include "foundation/files/file_io_error.h"
#include "foundation/templates/message_template.h"
#include "history/filejobs/body_digests.h"
#include "history/filejobs/download_settings.h"
#include "history/filejobs/file_job_options.h"
#include "history/httpsettings/fr_http_requester.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "net/requester/download_to_file.h"
#include "net/requester/server_verification.h"

FRJobThread::FRJobThread(std::uint64_t jobId, DownloadItemList items, FileLocation jobFolder,
                         DownloadSourceConfiguration settings,
                         std::shared_ptr<FileJobOutcome> outcome,
                         std::shared_ptr<HTTPSenderPool> senders)
    : JobThread(jobId, std::move(items), std::move(jobFolder), std::move(settings), JobRetry::On,
                DiskLimits{}),
      outcome_(std::move(outcome)),
      senders_(std::move(senders)) {}

void FRJobThread::Run() {
    const std::size_t count = GetItems().Count();
    for (std::size_t index = 0; index < count; ++index) {
        const DownloadItem& item = GetItems().At(index);
        if (!item.IsWanted()) continue;
        std::string error;
        const FileName name = item.GetDownloadFileName();
        const FileLocation target(GetJobFolder(), name);
        DownloadSourceConfiguration& settings = GetSourceSettings();
        settings.ResetDownloadURLSequence();
        std::string url;
        bool lookedUp = false;
        while (settings.MakeDownloadURL(url, item.GetIdentity(), name.GetText(), item.GetURL(),
                                        item.GetHash(), item.GetHashAlgorithm(), lookedUp)) {
            error = Attempt(url, target);
            // Once the file is in place a further candidate could only replace it.
            if (error.empty()) break;
        }
        if (!error.empty()) {
            RecordFailure(error);
        } else if (!GetItems().AnyFlaggedFrom(index + 1)) {
            WriteSuccessFile();
        }
    }
}

std::string FRJobThread::Attempt(const std::string& url, const FileLocation& target) {
    const HTTPRequestOptions options = MakeFileJobOptions(
        DownloadProxyInfo(), DownloadHTTPSConfig(), DownloadTimeoutSeconds(), GetInterruptor());
    FRHTTPRequester requester(options, senders_.get());
    BodyDigests digests;
    try {
        // The file becomes a cache file by its move into the cache folder: the cache
        // flushes the files it takes together, one flush of the volume for their bytes and
        // one of its folder for their names, where a flush per file would wait for the disk
        // once per file (only on FUSE, which no flush of the volume reaches, does the cache
        // flush each file).
        DownloadToFile(requester, url, target, WriteDurability::FlushedByMover, HTTPHeaderMap(),
                       options, digests);
    } catch (const UnexpectedHTTPResponse& response) {
        return std::string(FormatText(LiteralFormatText("HTTP: {status} {reason} ")
                                          .Append(std::to_string(response.GetStatusCode()))
                                          .Append(response.GetReasonPhrase()))
                               .view());
    } catch (const curl::Error& error) {
        // A server that failed to prove itself: why, in words, after libcurl's message.
        std::string message(error.GetMessageText());
        if (const auto words = DescribeServerVerificationFailure(error, url)) {
            message.append(". ").append(*words);
        }
        return std::string(
            FormatText(LiteralFormatText("Exception: {msg} ").Append(message)).view());
    } catch (const ExceptionPL& error) {
        return std::string(
            FormatText(LiteralFormatText("Exception: {msg} ").Append(error.GetMessageText()))
                .view());
    } catch (const FileIOError& error) {
        if (outcome_) outcome_->writeFailure = {error.GetErrorCode(), error.GetFirstPath()};
        throw;
    }
    if (outcome_) outcome_->bodies[target.GetNameText()] = digests.GetResult();
    return {};
}
