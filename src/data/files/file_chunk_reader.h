#pragma once
// Walks a byte range of an open file chunk by chunk through the caller's buffer:
//   for (FileChunkReader r(buffer, file, 0); r.HasChunk(); r.Next()) use(r.Chunk());
// Borrows buffer and file. A range that reaches beyond the file's real end (or a file
// that shrinks while read) ends in FileReadingLoopEndOfFileError once the end is hit.

#include <cstdint>
#include <string_view>

#include "data/files/file_reader.h"

class FileReadingLoopEndOfFileError : public DebuggableException {};

class FileChunkReader {
public:
    // The range from the start offset to the file's size now.
    FileChunkReader(char* bufferBegin, char* bufferEnd, WindowsPlatform::FileReadingPath& file,
                    std::uint64_t startOffset);
    FileChunkReader(char* bufferBegin, char* bufferEnd, WindowsPlatform::FileReadingPath& file,
                    std::uint64_t startOffset, std::uint64_t endOffset);

    bool HasChunk() const { return remaining_ > 0; }
    std::string_view Chunk() const { return std::string_view(bufferBegin_, chunkLength_); }
    void Next();

private:
    void LoadChunk();

    char* bufferBegin_;
    char* bufferEnd_;
    FileReadState state_;
    std::uint64_t remaining_;
    std::size_t chunkLength_ = 0;
};
