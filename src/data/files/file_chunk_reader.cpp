/*
 * Feeds a byte range of an open file through a borrowed buffer. The constructors work out
 * remaining_ and load the first chunk at once, so they can throw before the loop begins.
 */
#include "data/files/file_chunk_reader.h"

#include <algorithm>

FileChunkReader::FileChunkReader(char* bufferBegin, char* bufferEnd,
                                 WindowsPlatform::FileReadingPath& file, std::uint64_t startOffset)
    : bufferBegin_(bufferBegin), bufferEnd_(bufferEnd), state_(file, startOffset) {
    // A start at or past the end gives an empty range; a bare unsigned subtraction would wrap to a
    // huge count.
    remaining_ = state_.GetSize() > startOffset ? state_.GetSize() - startOffset : 0;
    if (remaining_ > 0) LoadChunk();
}

FileChunkReader::FileChunkReader(char* bufferBegin, char* bufferEnd,
                                 WindowsPlatform::FileReadingPath& file, std::uint64_t startOffset,
                                 std::uint64_t endOffset)
    : bufferBegin_(bufferBegin), bufferEnd_(bufferEnd), state_(file, startOffset) {
    remaining_ = endOffset > startOffset ? endOffset - startOffset : 0;
    if (remaining_ > 0) LoadChunk();
}

void FileChunkReader::LoadChunk() {
    if (state_.AtEnd()) throw FileReadingLoopEndOfFileError();
    std::uint64_t room = static_cast<std::uint64_t>(bufferEnd_ - bufferBegin_);
    // With a 4-byte buffer and 2 bytes remaining, only 2 are asked for, so the range end is never
    // passed.
    ByteRange target(bufferBegin_, bufferBegin_ + std::min(room, remaining_));
    state_.ReadSome(target);
    chunkLength_ = static_cast<std::size_t>(target.current - bufferBegin_);
    if (chunkLength_ == 0) throw FileReadingLoopEndOfFileError();
}

void FileChunkReader::Next() {
    remaining_ -= chunkLength_;
    chunkLength_ = 0;
    if (remaining_ > 0) LoadChunk();
}
