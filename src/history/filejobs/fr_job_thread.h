#pragma once
// FRJobThread: the tool's file download job. Fetches each wanted item with one plain GET
// per candidate URL into the job folder under its download name, digests each body into
// the shared outcome while it streams, and leaves "0" after the last wanted item or the
// item's error text in "failed". An HTTP status other than 200 or a transfer error
// fails the item; other exceptions (a file error while writing the body, a stop
// request) end the job without a marker file and leave no file under the download name;
// a file error is also kept in the outcome, as the disk may have no room for "failed".
// The jobs of one operation share a pool of senders, so that the jobs to one server reuse
// its connections; the job keeps the pool alive (none: each attempt opens its own).

#include <cstdint>
#include <memory>
#include <string>

#include "history/filejobs/file_job_outcome.h"
#include "history/jobthreads/job_thread.h"
#include "net/curl/http_sender_pool.h"

class FRJobThread : public JobThread {
public:
    FRJobThread(std::uint64_t jobId, DownloadItemList items, FileLocation jobFolder,
                DownloadSourceConfiguration settings, std::shared_ptr<FileJobOutcome> outcome,
                std::shared_ptr<HTTPSenderPool> senders = nullptr);

protected:
    void Run() override;

private:
    // One GET of the URL into the target; the error text, empty after success.
    std::string Attempt(const std::string& url, const FileLocation& target);

    std::shared_ptr<FileJobOutcome> outcome_;
    std::shared_ptr<HTTPSenderPool> senders_;
};
