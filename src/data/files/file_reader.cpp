/*
 * Reads through an offset kept here, leaving the descriptor's own position alone. FileReader
 * passes its work to FileReadState, where ReadAt makes the one kernel call and moves the offset;
 * ReadSome calls it once, ReadExactly until the range is full.
 */
#include "data/files/file_reader.h"

#include <sys/types.h>

#include <limits>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/requirement.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/windows_error_codes.h"

void FileReadState::SetUp(WindowsPlatform::FileReadingPath& file, std::uint64_t offset) {
    size_ = file.GetSize();
    file_ = &file;
    offset_ = offset;
}

std::size_t FileReadState::ReadAt(char* begin, char* end) {
    FERRIO_REQUIRE(file_ != nullptr);
    const std::string& path = file_->GetLocation().GetText();
    // PRead takes a signed off_t, so a larger offset would turn negative in the cast below.
    if (offset_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        throw FileSeekError(path, 0);
    ssize_t count = WindowsPlatform::FileCalls().PRead(file_->GetDescriptor(), begin,
                                                       static_cast<std::size_t>(end - begin),
                                                       static_cast<off_t>(offset_));
    if (count < 0) {
        ThrowFileIOError(path, file_errors::LastCode(FileOperation::Read, {}),
                         FailedFileCall::Read);
        throw FileIOError(path, 0);
    }
    offset_ += static_cast<std::uint64_t>(count);
    return static_cast<std::size_t>(count);
}

void FileReadState::ReadSome(ByteRange& range) {
    if (range.IsEmpty()) return;
    range.current += ReadAt(range.current, range.end);
}

void FileReadState::ReadExactly(char* begin, char* end) {
    while (begin < end) {
        std::size_t count = ReadAt(begin, end);
        // With 10 bytes wanted and 7 left, the first pass reads 7 and the second reads 0 and
        // throws.
        if (count == 0) throw NoMoreData();
        begin += count;
    }
}

DataReader& FileReader::ReadExactly(char* begin, char* end) {
    state_.ReadExactly(begin, end);
    return *this;
}

void FileReader::ReadSome(ByteRange& output) {
    char* before = output.current;
    state_.ReadSome(output);
    // An empty read is normal at the recorded size. If that was 100 and the file was since cut to
    // 60, the read at 60 moves nothing and throws here.
    if (output.current == before && !output.IsEmpty() && !state_.AtEnd()) {
        throw EndOfFileError(state_.GetFile()->GetLocation().GetText(), ERROR_HANDLE_EOF);
    }
}
