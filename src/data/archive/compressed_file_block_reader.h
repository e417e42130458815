#pragma once
// Reads a "##SC001" compressed file block by block into a caller's buffer: after Open
// and each Next, the current data hold the next run of decompressed bytes. The buffer
// and the file are not owned. One reader, one file, one thread.

#include <string_view>

#include "data/archive/compressed_file_reader.h"

class CompressedFileBlockReader {
public:
    CompressedFileBlockReader(char* begin, char* end) : begin_(begin), end_(end) {}

    void Open(WindowsPlatform::FileReadingPath& file);
    bool HasMore() { return current_ != currentEnd_ || reader_.HasMore(); }
    void Next();
    std::string_view Current() const {
        return std::string_view(current_, static_cast<std::size_t>(currentEnd_ - current_));
    }

private:
    void ReadBlock();

    char* begin_;
    char* end_;
    char* current_ = nullptr;
    char* currentEnd_ = nullptr;
    CompressedFileReader reader_;
};
