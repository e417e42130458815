#pragma once
// HttpRestartableHandler: the HttpHandler that downloads one item of a download job into
// the job's folder so that a failed attempt can resume. Per item the job calls Setup,
// SetSizeRecordFile (optional) and PrepareResume, hands the handler to a transport, then
// reads IsFinished and GetResumeOffset and calls CloseFiles. The body goes to "{name}_tmp"
// with the digests of its 10,000-byte blocks in "{name}_hash" (block_hashes.h); only a
// complete body is moved onto "{name}". Failures are the restartable_errors.h classes,
// file errors and OpenSSLError subclasses; they leave both files for the next attempt.
// The job's thread makes every call except Cancel, which any thread may make; the block
// digests are computed on helper threads of the writer's (restart_file_writer.h).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/directories/file_retry.h"
#include "data/files/file_paths.h"
#include "foundation/files/file_location.h"
#include "net/downloads/download_item.h"
#include "net/handlers/http_handler.h"
#include "net/restartable/restart_file_writer.h"

// "Corvane CVNGather " and the product's release version.
inline constexpr std::string_view kRestartableUserAgent = "Corvane CVNGather 9.5.13.130";

enum class DynamicThrottling { Off, On };
enum class DiskChecking { Off, On };

// The download protocol's bandwidth requests; 0 bytes per second asks for none.
struct DownloadThrottling {
    std::uint32_t bytesPerSecond = 0;
    std::string throttleGroup{};
    DynamicThrottling dynamic = DynamicThrottling::Off;
    std::uint32_t dynamicMaximum = 0;
    std::uint32_t dynamicMinimum = 0;
    std::uint32_t dynamicPercentage = 0;
};

struct DiskLimits {
    DiskChecking checking = DiskChecking::Off;
    std::uint64_t limit = 0;             // bytes the item's body may reach
    std::uint64_t minimumFreeSpace = 0;  // bytes to leave free on the job folder's volume
};

class HttpRestartableHandler : public HttpHandler {
public:
    // The ids of finished jobs whose folders may be emptied to make room.
    explicit HttpRestartableHandler(std::vector<std::uint64_t> reclaimableJobs);
    ~HttpRestartableHandler() override;

    // The item must outlive the transfer. The file name must be a plain name.
    void Setup(const DownloadItem& item, std::string_view url, const FileLocation& jobFolder,
               std::string_view fileName, std::int32_t ordinal,
               const DownloadThrottling& throttling, const DiskLimits& disk);
    void SetSizeRecordFile(const FileLocation& location) { sizeRecordFile_ = location; }
    // False when the target file is already there; otherwise true with the resume offset
    // set after the last recorded block that still matches (0 for damaged leftovers).
    [[nodiscard]] bool PrepareResume();
    [[nodiscard]] bool IsFinished() const { return finished_; }
    [[nodiscard]] std::uint64_t GetResumeOffset() const { return resumeOffset_; }
    // Writes what was received and closes both files; never throws (a failed write only
    // shortens what the next attempt can resume).
    void CloseFiles() noexcept;

    // Makes the next CheckInterrupt throw HttpHandlerCANCEL; the request stays set.
    void Cancel() { cancelRequested_ = true; }
    [[nodiscard]] bool IsCancelRequested() const { return cancelRequested_; }

    void AddRequestHeaders(MessageReceiver& headers) override;
    void ReceiveHeaders(std::string_view head) override;
    void StartBody() override;
    void ReceiveBody(const char* begin, const char* end) override;
    void FinishBody() override;
    void CheckInterrupt() override;

private:
    // The item's size, or nothing when its size text is empty; HttpRestartableBadContent
    // when the text is not a number.
    std::optional<std::uint64_t> ItemSize() const;
    // The file size the answer announces, after checking it against the request.
    std::optional<std::uint64_t> CheckRange(std::string_view contentRange);
    std::optional<std::uint64_t> CheckWholeFile();
    void RecordSize(std::uint64_t size);
    void CheckDiskSpace(std::uint64_t incoming);
    // Bytes still missing after emptying other jobs' folders.
    std::uint64_t ReclaimSpace(std::uint64_t needed);

    const DownloadItem* item_ = nullptr;
    FileLocation targetFile_;
    FileLocation hashFile_;
    FileLocation temporaryFile_;
    FileLocation jobFolder_;
    std::int32_t ordinal_ = 0;
    std::atomic<bool> cancelRequested_ = false;
    bool sizeRecorded_ = false;
    std::uint64_t resumeOffset_ = 0;
    // The body's end as the answer announced it, when it did.
    std::optional<std::uint64_t> announcedEnd_;
    bool finished_ = false;
    FileLocation sizeRecordFile_;
    DownloadThrottling throttling_;
    WindowsPlatform::FileWritingPath hashFileHandle_;
    WindowsPlatform::FileWritingPath temporaryFileHandle_;
    RestartFileWriter writer_;
    DiskLimits disk_;
    std::uint64_t bytesReclaimed_ = 0;
    std::vector<std::uint64_t> reclaimableJobs_;
    FileRetryLog retryLog_;
};
