#pragma once
// Writes byte ranges, or ranges of another open file, into an open file at an explicit
// 64-bit offset that advances by what was written. Borrows the file, which must outlive
// it. Failures are the write table's FileIOError subclasses naming the file
// (DiskFullError for a full disk).

#include <cstdint>

#include "data/files/file_paths.h"
#include "foundation/pipeline/byte_pipeline.h"

class FileWriter : public DataWriter {
public:
    // Not pointed at a file yet: Reset must come before the first Write.
    FileWriter() = default;
    // Appends: starts at the file's current size.
    explicit FileWriter(WindowsPlatform::FileWritingPath& file);
    FileWriter(WindowsPlatform::FileWritingPath& file, std::uint64_t offset)
        : file_(&file), offset_(offset) {}
    void Reset(WindowsPlatform::FileWritingPath& file, std::uint64_t offset) {
        file_ = &file;
        offset_ = offset;
    }

    using DataWriter::Write;
    FileWriter& Write(const char* begin, const char* end) override;
    std::uint64_t GetOffset() const { return offset_; }

    // Copies up to `count` bytes of the source from `sourceOffset` in the kernel, without
    // passing them through this process, and answers how many it copied; the offset
    // advances by them. It stops without raising where the kernel refuses (another file
    // system, one without the call) or stops (the source ended, a failing disk): the
    // caller writes the rest as it always did, and its reads and writes raise what fails.
    // The copy goes through the installed FileSystemCalls.
    std::uint64_t CopyInKernel(const WindowsPlatform::FileReadingPath& source,
                               std::uint64_t sourceOffset, std::uint64_t count);

    // Moves past the next `count` bytes, growing the file over them where it is shorter,
    // and leaves them to another writer to fill (through a mapping, say). Goes through
    // the installed FileSystemCalls.
    void SkipAhead(std::uint64_t count);

private:
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t offset_ = 0;
};
