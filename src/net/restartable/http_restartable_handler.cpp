/*
 * Checks what is left of an earlier attempt, asks the server for the rest and writes the answer
 * behind it. resumeOffset_ ties the steps together: PrepareResume sets it to a block edge,
 * AddRequestHeaders puts it in the Range field, ReceiveHeaders checks the answer against it or
 * sets it back to 0, StartBody opens or recreates the files by it, and ReceiveBody moves it on
 * with the bytes written. FinishBody compares it with announcedEnd_ before the temporary file
 * takes the target's name.
 */
#include "net/restartable/http_restartable_handler.h"

#include <exception>

#include "data/directories/file_item.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "data/mime/message_receiver.h"
#include "foundation/time/date_time.h"
#include "net/handlers/header_value_lookup.h"
#include "net/restartable/block_hashes.h"
#include "net/restartable/content_range.h"
#include "net/restartable/restartable_errors.h"
#include "net/restartable/size_record_file.h"
#include "net/restartable/space_reclaimer.h"

namespace {

enum class EntryKind { Missing, File, Folder };

EntryKind KindOf(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    if (attributes == kInvalidFileAttributes) return EntryKind::Missing;
    return (attributes & kFileAttributeDirectory) != 0 ? EntryKind::Folder : EntryKind::File;
}

// Marks the leftovers as in use, so that a cleaner of stale files leaves them alone.
void TouchQuietly(const FileLocation& location) noexcept {
    try {
        FileItem(location).SetModificationTime(GetCurrentSystemTime());
    } catch (const std::exception&) {
        // Only a courtesy to the cleaner.
    }
}

void CloseQuietly(WindowsPlatform::FileReadingPath& file) noexcept {
    try {
        file.Close();
    } catch (const std::exception&) {
        // The descriptor is released either way.
    }
}

void WriteField(MessageReceiver& headers, std::string_view name, std::string_view value) {
    WriteHeaderFieldAt(headers, 0, name, value, 0);
}

}  // namespace

HttpRestartableHandler::HttpRestartableHandler(std::vector<std::uint64_t> reclaimableJobs)
    : reclaimableJobs_(std::move(reclaimableJobs)) {}

HttpRestartableHandler::~HttpRestartableHandler() { CloseFiles(); }

// Starts a new item on a handler that may have served another. The cancel request and the size
// record file are not reset here, so both carry over.
void HttpRestartableHandler::Setup(const DownloadItem& item, std::string_view url,
                                   const FileLocation& jobFolder, std::string_view fileName,
                                   std::int32_t ordinal, const DownloadThrottling& throttling,
                                   const DiskLimits& disk) {
    Reset(url, kRestartableUserAgent);
    item_ = &item;
    jobFolder_ = jobFolder;
    ordinal_ = ordinal;
    throttling_ = throttling;
    disk_ = disk;
    resumeOffset_ = 0;
    announcedEnd_.reset();
    finished_ = false;
    sizeRecorded_ = false;
    bytesReclaimed_ = 0;
    // Validated names: nothing outside the job folder can be written or deleted.
    const std::string name(fileName);
    targetFile_ = FileLocation(jobFolder, MakeStoredFileName(name));
    hashFile_ = FileLocation(jobFolder, MakeStoredFileName(name + "_hash"));
    temporaryFile_ = FileLocation(jobFolder, MakeStoredFileName(name + "_tmp"));
    CloseFiles();
}

bool HttpRestartableHandler::PrepareResume() {
    resumeOffset_ = 0;
    // A file under the target name settles it: the leftovers go, and the size recorded is that of
    // the file on disk, whatever the item's size text says.
    if (KindOf(targetFile_) == EntryKind::File) {
        DeleteIfExists(hashFile_);
        DeleteIfExists(temporaryFile_);
        RecordSize(FileItem(targetFile_).GetSize());
        return false;
    }
    if (KindOf(temporaryFile_) == EntryKind::File && KindOf(hashFile_) == EntryKind::File) {
        TouchQuietly(temporaryFile_);
        std::uint64_t blocks = CountVerifiedBlocks(hashFile_, temporaryFile_);
        // A body complete to its last byte still asks for its last block: a request from
        // the file's end could only be refused, on every attempt.
        if (std::uint64_t size = 0; item_->ParseSize(size)) {
            // For 100,000 bytes, ten verified blocks give min(10, 99,999 / 10,000 = 9), so the
            // request starts at 90,000. Size 0 is handled apart because size - 1 would wrap.
            blocks = std::min(blocks, size == 0 ? 0 : (size - 1) / kRestartBlockSize);
        }
        if (blocks > 0) {
            resumeOffset_ = blocks * kRestartBlockSize;
            return true;
        }
    }
    // Nothing can be resumed: the digests go, while an existing body file may stay, because
    // StartBody recreates both files when the offset is 0.
    DeleteIfExists(hashFile_);
    if (KindOf(temporaryFile_) == EntryKind::File) {
        TouchQuietly(temporaryFile_);
    } else {
        WindowsPlatform::FileWritingPath(temporaryFile_,
                                         WindowsPlatform::FileWritingPath::Mode::CreateAlways);
    }
    return true;
}

void HttpRestartableHandler::CloseFiles() noexcept {
    if (hashFileHandle_.IsOpen() && temporaryFileHandle_.IsOpen()) {
        try {
            writer_.Flush();
        } catch (const std::exception&) {
            // The digests went out after the body, so both files still agree.
        }
    }
    CloseQuietly(hashFileHandle_);
    CloseQuietly(temporaryFileHandle_);
}

// The base class writes its fields first. Range is sent also at offset 0, and without an end, so
// it asks for the rest of the file whatever its size. The throttle group goes out only together
// with a rate.
void HttpRestartableHandler::AddRequestHeaders(MessageReceiver& headers) {
    HttpHandler::AddRequestHeaders(headers);
    WriteField(headers, "Range", "bytes=" + std::to_string(resumeOffset_) + "-");
    if (throttling_.bytesPerSecond != 0) {
        WriteField(headers, "x-cvn-download-bytespersecond",
                   std::to_string(throttling_.bytesPerSecond));
        if (!throttling_.throttleGroup.empty()) {
            WriteField(headers, "x-cvn-download-throttlegroup", throttling_.throttleGroup);
        }
    }
    if (throttling_.dynamic == DynamicThrottling::On) {
        WriteField(headers, "x-cvn-dynamic-enabled", "1");
        WriteField(headers, "x-cvn-dynamic-maxbytespersecond",
                   std::to_string(throttling_.dynamicMaximum));
        WriteField(headers, "x-cvn-dynamic-minbytespersecond",
                   std::to_string(throttling_.dynamicMinimum));
        WriteField(headers, "x-cvn-dynamic-percentage",
                   std::to_string(throttling_.dynamicPercentage));
    }
}

std::optional<std::uint64_t> HttpRestartableHandler::ItemSize() const {
    if (item_->GetSize().empty()) return std::nullopt;
    std::uint64_t size = 0;
    if (!item_->ParseSize(size)) throw HttpRestartableBadContent();
    return size;
}

// For a request from 20,000, "bytes 20000-99999/100000" passes: 99,999 + 1 is the total and the
// start is the one asked for. UINT64_MAX as last is refused first, as adding 1 would give 0 and
// match a total of 0.
std::optional<std::uint64_t> HttpRestartableHandler::CheckRange(std::string_view contentRange) {
    const std::optional<ContentRange> range = ParseContentRange(contentRange);
    if (!range || range->last == UINT64_MAX || range->total != range->last + 1) {
        throw HttpRestartableBadRangeSpecifier();
    }
    if (const auto size = ItemSize(); size && *size != range->total) {
        throw HttpRestartableSizeMismatch();
    }
    if (range->first != resumeOffset_ || range->first > range->last) {
        throw HttpRestartableBadRangeSpecifier();
    }
    return range->total;
}

// An answer without a range starts at the first byte, so the offset goes back to 0 and StartBody
// recreates both files. With no Content-Length the end stays unknown, and FinishBody can compare
// only with the item's size.
std::optional<std::uint64_t> HttpRestartableHandler::CheckWholeFile() {
    resumeOffset_ = 0;
    if (!IsContentLengthKnown()) return std::nullopt;
    if (const auto size = ItemSize(); size && *size != ContentLength()) {
        throw HttpRestartableSizeMismatch();
    }
    return ContentLength();
}

void HttpRestartableHandler::ReceiveHeaders(std::string_view head) {
    const std::uint32_t status = StatusCode();
    if (status < 200 || status > 299) {
        if (status == 503) throw HttpRestartableServerBusy();
        throw HttpRestartableBadHttpStatus();
    }
    const std::string_view contentRange = FindHeaderValue(head, "content-range:");
    announcedEnd_ = contentRange.empty() ? CheckWholeFile() : CheckRange(contentRange);
    RecordSize(announcedEnd_.value_or(0));
    SetState(FindHeaderValue(head, "x-cvn-sendbackchannel:").empty() ? BackChannelState::Off
                                                                     : BackChannelState::Requested);
}

// Writes at most once per Setup; the flag is set before the write, so a write that throws is not
// tried again for the item. Ordinal 0 gets no record.
void HttpRestartableHandler::RecordSize(std::uint64_t size) {
    if (sizeRecorded_ || ordinal_ == 0 || sizeRecordFile_.IsEmpty()) return;
    sizeRecorded_ = true;
    WriteSizeRecord(sizeRecordFile_, ordinal_, size);
}

void HttpRestartableHandler::StartBody() {
    using WindowsPlatform::FileWritingPath;
    // The offset decides whether leftovers survive: at 0 both files are created anew and the hash
    // file gets its header, the magic padded with zero bytes; beyond 0 their contents are kept.
    if (resumeOffset_ == 0) {
        hashFileHandle_.CreateAlways(hashFile_);
        std::string header(kHashFileHeaderSize, '\0');
        header.replace(0, kHashFileMagic.size(), kHashFileMagic);
        FileWriter(hashFileHandle_, 0).Write(header);
        temporaryFileHandle_.CreateAlways(temporaryFile_);
    } else {
        hashFileHandle_.OpenAlways(hashFile_);
        temporaryFileHandle_.OpenAlways(temporaryFile_);
    }
    writer_.Start(temporaryFileHandle_, hashFileHandle_, resumeOffset_);
}

void HttpRestartableHandler::ReceiveBody(const char* begin, const char* end) {
    if (!temporaryFileHandle_.IsOpen()) throw HttpRestartableBadContent();
    // With 10 announced and 8 received, a piece of 3 is refused whole, before it is written. The
    // min below keeps the subtraction from wrapping.
    const auto count = static_cast<std::uint64_t>(end - begin);
    // A server may not make the file longer than it announced.
    if (announcedEnd_ && count > *announcedEnd_ - std::min(resumeOffset_, *announcedEnd_)) {
        throw HttpRestartableSizeMismatch();
    }
    if (disk_.checking == DiskChecking::On) CheckDiskSpace(count);
    writer_.Write(begin, end);
    resumeOffset_ += count;
}

// With limit 15,000 and 10,000 received, a piece of 10,000 needs 5,000 reclaimed. It throws only
// for what is still missing after that. The limit is tried before the free space, so its exception
// is the one seen when both fall short.
void HttpRestartableHandler::CheckDiskSpace(std::uint64_t incoming) {
    if (resumeOffset_ + incoming > disk_.limit &&
        ReclaimSpace(resumeOffset_ + incoming - disk_.limit) > 0) {
        throw HttpRestartableDiskLimitExceeded();
    }
    const std::uint64_t free = GetFreeDiskSpace(jobFolder_);
    if ((free < incoming || free - incoming < disk_.minimumFreeSpace) &&
        ReclaimSpace(disk_.minimumFreeSpace + incoming - free) > 0) {
        throw HttpRestartableDiskFreeExceeded();
    }
}

// The leading :: picks the free function; the plain name would find this member. Freed bytes raise
// the limit, so later pieces of the body may use that room too.
std::uint64_t HttpRestartableHandler::ReclaimSpace(std::uint64_t needed) {
    const ReclaimResult result = ::ReclaimSpace(jobFolder_, reclaimableJobs_, needed, retryLog_);
    bytesReclaimed_ += result.freed;
    disk_.limit += result.freed;
    return result.stillNeeded;
}

void HttpRestartableHandler::FinishBody() {
    // Set before the checks, so IsFinished is true also when one of them throws.
    finished_ = true;
    if (!hashFileHandle_.IsOpen() || !temporaryFileHandle_.IsOpen()) {
        CloseFiles();
        throw HttpRestartableBadContent();
    }
    writer_.Flush();
    temporaryFileHandle_.Close();
    if (const auto size = ItemSize(); size && KindOf(temporaryFile_) == EntryKind::File &&
                                      FileItem(temporaryFile_).GetSize() != *size) {
        throw HttpRestartableSizeMismatch();
    }
    // A transport that saw the connection end early may still call this.
    if (announcedEnd_ && resumeOffset_ != *announcedEnd_) throw HttpRestartableBadContent();
    // The move comes before the digests are deleted. Stopped in between, the next PrepareResume
    // finds the target and clears the hash file; the other order could leave a full body without
    // digests, to be fetched again from 0.
    MoveFileReplacing(temporaryFile_, targetFile_);
    hashFileHandle_.Close();
    DeleteIfExists(hashFile_);
}

void HttpRestartableHandler::CheckInterrupt() {
    if (cancelRequested_) throw HttpHandlerCANCEL();
}
