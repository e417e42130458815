#pragma once
// A byte stream handed from one thread to a reader on another through a ring of blocks:
// the writing thread copies its ranges into the block it fills and hands each full block
// over, waiting only while every block is handed over and unread; the reading thread
// reads the blocks in order as a DataReader, waiting for the next one. Either side may
// stop early: the writer abandons the stream (a read then raises
// HandedOverStreamAbandoned), the reader closes it (later writes are dropped, so the
// writer never waits for it).
// One writing thread and one reading thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/pipeline/byte_pipeline.h"

// Raised to the reader of a stream whose writer gave it up.
class HandedOverStreamAbandoned : public DebuggableException {};

class HandedOverStream : public DataReader {
public:
    HandedOverStream(std::size_t blockSize, std::size_t blockCount);

    // The writer's side; it writes nothing after EndStream or Abandon.
    void Write(const char* begin, const char* end);
    // Hands over the last, partial block: the reader reaches the end after it.
    void EndStream();
    void Abandon();

    // The reader's side. AtEnd and the reads wait for the writer; a read takes bytes
    // from one block at a time, at least one unless the stream has ended.
    bool AtEnd() override;
    void ReadSome(ByteRange& output) override;
    // Nothing read can be read again.
    void Rewind() override;
    void Close();

private:
    // Waits until the reader's block is handed over or the stream ended; answers
    // whether there is a block to read. Raises HandedOverStreamAbandoned.
    bool WaitForBlock();
    void HandOver();

    const std::size_t blockSize_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    // The writer's: the bytes in the block it fills (number handed_), and whether it saw
    // the reader close the stream at a hand-over (it then copies nothing more).
    std::size_t filled_ = 0;
    bool readerGone_ = false;
    // The reader's: how far it read into its block (number read_).
    std::size_t readOffset_ = 0;

    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_: each block's length, the counts of blocks handed over and read
    // (block n is blocks_[n % count]) and how the stream ended.
    std::vector<std::size_t> lengths_;
    std::uint64_t handed_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
    bool abandoned_ = false;
    bool closed_ = false;
};
