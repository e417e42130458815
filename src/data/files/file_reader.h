#pragma once
// Positioned reads of an open file. FileReadState is the record (file, offset, size
// taken at set-up); FileReader is the DataReader over it. Both borrow the file, which
// must outlive them. Read failures are the read table's FileIOError subclasses naming
// the file. A file that shrank below the size taken at set-up ends in EndOfFileError
// rather than in an endless run of empty reads.

#include <cstdint>

#include "data/files/file_paths.h"
#include "foundation/pipeline/byte_pipeline.h"

class FileReadState {
public:
    FileReadState() = default;
    FileReadState(WindowsPlatform::FileReadingPath& file, std::uint64_t offset) {
        SetUp(file, offset);
    }
    void SetUp(WindowsPlatform::FileReadingPath& file, std::uint64_t offset);

    bool AtEnd() const { return offset_ >= size_; }
    // One read at the offset; advances the range and the offset by the bytes read.
    void ReadSome(ByteRange& range);
    // NoMoreData when fewer bytes arrive (the offset has moved by those that did).
    void ReadExactly(char* begin, char* end);

    std::uint64_t GetOffset() const { return offset_; }
    void SetOffset(std::uint64_t offset) { offset_ = offset; }
    std::uint64_t GetSize() const { return size_; }
    const WindowsPlatform::FileReadingPath* GetFile() const { return file_; }

private:
    // The bytes read by one call (0 at the end of the file).
    std::size_t ReadAt(char* begin, char* end);

    WindowsPlatform::FileReadingPath* file_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t size_ = 0;
};

class FileReader : public DataReader {
public:
    FileReader() = default;
    FileReader(WindowsPlatform::FileReadingPath& file, std::uint64_t offset)
        : state_(file, offset) {}
    // Can be set up again on another file.
    void SetUp(WindowsPlatform::FileReadingPath& file, std::uint64_t offset) {
        state_.SetUp(file, offset);
    }

    // Back to the start of the file, whatever offset it was set up with.
    void Rewind() override { state_.SetOffset(0); }
    bool AtEnd() override { return state_.AtEnd(); }
    DataReader& ReadExactly(char* begin, char* end) override;
    void ReadSome(ByteRange& output) override;

    std::uint64_t GetOffset() const { return state_.GetOffset(); }

private:
    FileReadState state_;
};
