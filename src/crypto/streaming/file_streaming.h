#pragma once
// Feeds a file into a receiver as one stream: Start, the bytes from the start offset
// to the end (or to the end offset) in Receive calls of 4096 bytes (the last one
// shorter), then Finish. The optional callback runs after each chunk. The file is read
// in larger blocks, so a large file costs few system calls. Errors of the file layer
// (FileIOError subclasses naming the file; NoMoreData when the file shrinks while read)
// and of the receiver propagate; the file is closed on every path, and Finish is not
// called after a failure. The results are the numbers of bytes sent.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "data/mime/message_receiver.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"

inline constexpr std::size_t kFileStreamChunkSize = 4096;

using ChunkCallback = std::function<void()>;

std::uint64_t SendFileToReceiver(const FileLocation& file, DataReceiver& receiver,
                                 std::uint64_t startOffset = 0,
                                 const ChunkCallback& afterChunk = {});

// The bytes [startOffset, endOffset); an end beyond the file's end fails when reached.
std::uint64_t SendFileRangeToReceiver(const FileLocation& file, DataReceiver& receiver,
                                      std::uint64_t startOffset, std::uint64_t endOffset,
                                      const ChunkCallback& afterChunk = {});

// The file's bytes from the offset, cut into lines (CR LF and LF CR are one break) and
// turned into message events for the receiver.
std::uint64_t ReadMessageFromFile(const FileLocation& file, MessageReceiver& receiver,
                                  std::uint64_t startOffset = 0);
