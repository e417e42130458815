#pragma once
// Writes byte ranges into an open file at an explicit 64-bit offset that advances by
// what was written. Borrows the file, which must outlive it. Failures are the write
// table's FileIOError subclasses naming the file (DiskFullError for a full disk).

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

private:
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t offset_ = 0;
};
