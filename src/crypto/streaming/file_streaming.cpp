/*
 * Pushes a file, or a range of it, through a receiver. Both senders open the file and share
 * SendRange, which reads large blocks and passes them on in small chunks. ReadMessageFromFile uses
 * the same path with a line cutter and a message parser chained in front of the caller's receiver.
 */
#include "crypto/streaming/file_streaming.h"

#include <algorithm>
#include <vector>

#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"

namespace {

// Reads of up to 1 MiB; a small range gets a buffer of its own size.
constexpr std::uint64_t kLargestBlock = std::uint64_t(1) << 20;

// For 10,000 bytes there is one read of 10,000 and chunks of 4096, 4096 and 1808. For 2 MiB + 5000
// there are reads of 1 MiB, 1 MiB and 5000.
std::uint64_t SendRange(WindowsPlatform::FileReadingPath& file, DataReceiver& receiver,
                        std::uint64_t startOffset, std::uint64_t endOffset,
                        const ChunkCallback& afterChunk) {
    // A start at or past the end gives 0 instead of wrapping round, as for offset 500 in a
    // 100-byte file. The receiver still gets Start and Finish.
    const std::uint64_t total = endOffset > startOffset ? endOffset - startOffset : 0;
    // Empty only when total is 0, and then the loop does not run; otherwise each pass makes
    // progress.
    std::vector<char> block(static_cast<std::size_t>(std::min(total, kLargestBlock)));
    FileReadState reader(file, startOffset);

    receiver.Start();
    for (std::uint64_t remaining = total; remaining > 0;) {
        const std::size_t blockLength =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block.size()));
        reader.ReadExactly(block.data(), block.data() + blockLength);
        // 1 MiB is exactly 256 chunks, so only the last chunk of the whole stream can be short.
        for (std::size_t at = 0; at < blockLength; at += kFileStreamChunkSize) {
            const std::size_t length = std::min(kFileStreamChunkSize, blockLength - at);
            // The buffer is overwritten by the next read, so a receiver must copy what it wants to
            // keep.
            receiver.Receive(block.data() + at, block.data() + at + length);
            if (afterChunk) afterChunk();
        }
        remaining -= blockLength;
    }
    receiver.Finish();
    return total;
}

}  // namespace

std::uint64_t SendFileToReceiver(const FileLocation& file, DataReceiver& receiver,
                                 std::uint64_t startOffset, const ChunkCallback& afterChunk) {
    WindowsPlatform::FileReadingPath opened(file, WindowsPlatform::FileShare::Read);
    // The size is taken once, after opening; bytes appended later are not sent.
    return SendRange(opened, receiver, startOffset, opened.GetSize(), afterChunk);
}

std::uint64_t SendFileRangeToReceiver(const FileLocation& file, DataReceiver& receiver,
                                      std::uint64_t startOffset, std::uint64_t endOffset,
                                      const ChunkCallback& afterChunk) {
    WindowsPlatform::FileReadingPath opened(file, WindowsPlatform::FileShare::Read);
    return SendRange(opened, receiver, startOffset, endOffset, afterChunk);
}

std::uint64_t ReadMessageFromFile(const FileLocation& file, MessageReceiver& receiver,
                                  std::uint64_t startOffset) {
    // Declared from the far end backwards, because each stage needs the one it feeds.
    MessageMaker messages(receiver);
    LineMaker lines(messages);
    return SendFileToReceiver(file, lines, startOffset);
}
