#include "data/files/file_writer.h"

#include <sys/types.h>

#include <algorithm>
#include <limits>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/requirement.h"
#include "foundation/platform/file_system_calls.h"

FileWriter::FileWriter(WindowsPlatform::FileWritingPath& file)
    : file_(&file), offset_(file.GetSize()) {}

FileWriter& FileWriter::Write(const char* begin, const char* end) {
    if (begin >= end) return *this;
    FERRIO_REQUIRE(file_ != nullptr);
    const std::string& path = file_->GetLocation().GetText();
    std::uint64_t length = static_cast<std::uint64_t>(end - begin);
    if (offset_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - length) {
        throw FileSeekError(path, 0);
    }
    // A short write is followed up, so that a disk that fills part-way reports itself
    // as full rather than as a short count.
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    for (const char* at = begin; at < end;) {
        std::uint64_t position = offset_ + static_cast<std::uint64_t>(at - begin);
        ssize_t written =
            calls.PWrite(file_->GetDescriptor(), at, static_cast<std::size_t>(end - at),
                         static_cast<off_t>(position));
        if (written < 0)
            ThrowFileIOError(path, file_errors::LastCode(FileOperation::Write, {}),
                             FailedFileCall::Write);
        if (written <= 0) throw FileIOError(path, 0);
        at += written;
    }
    offset_ += length;
    return *this;
}
