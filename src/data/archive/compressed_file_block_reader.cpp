/*
 * Keeps the current run as a window into the caller's buffer, which each refill overwrites; an
 * empty window over a drained reader marks the end.
 */
#include "data/archive/compressed_file_block_reader.h"

void CompressedFileBlockReader::ReadBlock() {
    ByteRange output(begin_, end_);
    reader_.ReadSome(output);
    current_ = begin_;
    currentEnd_ = output.current;
}

void CompressedFileBlockReader::Open(WindowsPlatform::FileReadingPath& file) {
    reader_.OpenFile(file);
    current_ = currentEnd_ = begin_;
    if (reader_.HasMore()) ReadBlock();
}

void CompressedFileBlockReader::Next() {
    if (reader_.HasMore()) {
        ReadBlock();
    } else {
        current_ = currentEnd_ = begin_;
    }
}
