/*
 * Moves one offset forward in three ways: Write puts bytes from memory there, CopyInKernel has the
 * kernel copy from another file, and SkipAhead only makes room. Each checks against the off_t
 * limit first. Write and SkipAhead throw on failure, while CopyInKernel answers a short count, so
 * that its caller can go on with Write from the offset reached.
 */
#include "data/files/file_writer.h"

#include <sys/types.h>

#include <limits>
#include <string_view>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/requirement.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/last_error.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/platform/write_all.h"

FileWriter::FileWriter(WindowsPlatform::FileWritingPath& file)
    : file_(&file), offset_(file.GetSize()) {}

FileWriter& FileWriter::Write(const char* begin, const char* end) {
    if (begin >= end) return *this;
    FERRIO_REQUIRE(file_ != nullptr);
    const std::string& path = file_->GetLocation().GetText();
    std::uint64_t length = static_cast<std::uint64_t>(end - begin);
    // The length is taken from the limit because offset_ + length could wrap around and pass the
    // test.
    if (offset_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - length) {
        throw FileSeekError(path, 0);
    }
    const std::uint32_t code = WindowsPlatform::WriteAll(
        file_->GetDescriptor(), std::string_view(begin, length), static_cast<off_t>(offset_));
    if (code != ERROR_SUCCESS) {
        WindowsPlatform::SetLastError(code);
        ThrowFileIOError(path, code, FailedFileCall::Write);
    }
    // Reached only when the whole range is written; after a failure the offset still stands at the
    // start of the range.
    offset_ += length;
    return *this;
}

void FileWriter::SkipAhead(std::uint64_t count) {
    FERRIO_REQUIRE(file_ != nullptr);
    const std::string& path = file_->GetLocation().GetText();
    constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    // Testing count first keeps the subtraction after it from wrapping below zero.
    if (count > kLargestOffset || offset_ > kLargestOffset - count) throw FileSeekError(path, 0);
    const std::uint64_t end = offset_ + count;
    // Truncates only to grow: from offset 2, skipping 3 extends a 2-byte file to 5 bytes, but a
    // 10-byte file must not be cut to 5.
    if (end > file_->GetSize() && WindowsPlatform::FileCalls().FTruncate(
                                      file_->GetDescriptor(), static_cast<off_t>(end)) != 0) {
        ThrowFileIOError(path, file_errors::LastCode(FileOperation::Write, path),
                         FailedFileCall::Write);
    }
    offset_ = end;
}

std::uint64_t FileWriter::CopyInKernel(const WindowsPlatform::FileReadingPath& source,
                                       std::uint64_t sourceOffset, std::uint64_t count) {
    FERRIO_REQUIRE(file_ != nullptr);
    constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (count > kLargestOffset || sourceOffset > kLargestOffset - count ||
        offset_ > kLargestOffset - count) {
        return 0;
    }
    std::uint64_t copied = 0;
    while (copied < count) {
        // The call advances the offsets it is given, so both are set afresh from the totals on
        // each pass.
        off_t from = static_cast<off_t>(sourceOffset + copied);
        off_t to = static_cast<off_t>(offset_);
        const ssize_t done = WindowsPlatform::FileCalls().CopyFileRange(
            source.GetDescriptor(), &from, file_->GetDescriptor(), &to,
            static_cast<std::size_t>(count - copied));
        if (done <= 0) break;
        copied += static_cast<std::uint64_t>(done);
        offset_ += static_cast<std::uint64_t>(done);
    }
    return copied;
}
