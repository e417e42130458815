#pragma once
// RestartFileWriter: writes a download's body into its temporary file and the digests of
// its blocks into the hash file without digesting on the thread that reads the body. The
// calling thread gathers the body in a buffer and writes it with few system calls, then
// hands the written bytes to two helper threads, which take turns with runs of whole
// blocks, digest them and write the digests at their place in the hash file: the hash
// file never records a block that the temporary file does not hold (a digest of a later
// run may go out before one of an earlier run; a gap left by a crash reads as a digest
// that differs). Borrows both open files, which must stay open and in place until Flush
// returns or throws. Flush ends the stream: Start comes before the next Write. Body write
// failures are thrown at once; the helpers' (the hash file's FileIOErrors, OpenSSLErrors
// of the digest) at a later Write or at Flush, and a failed helper writes nothing more.
// One calling thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto/digests/parallel_receiver_feed.h"
#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "data/pipeline/data_appenders.h"
#include "net/restartable/block_hash_recorder.h"
#include "net/restartable/block_hashes.h"

// As large as libcurl's receive blocks: on slow cores each write costs more than the copy
// into the buffer that it saves.
inline constexpr std::size_t kRestartWriteBufferSize = std::size_t{1} << 18;
// A helper digests this many bytes, whole blocks, in one turn; SHA-256 on one core is
// slower than the network and the disk, so two helpers share the work.
inline constexpr std::size_t kRestartDigestRunSize = 25 * kRestartBlockSize;
inline constexpr std::size_t kRestartDigestHelpers = 2;

class RestartFileWriter {
public:
    RestartFileWriter() = default;
    ~RestartFileWriter();
    RestartFileWriter(const RestartFileWriter&) = delete;
    RestartFileWriter& operator=(const RestartFileWriter&) = delete;

    // Drops anything unwritten and starts at a body offset on a block boundary.
    void Start(WindowsPlatform::FileWritingPath& temporaryFile,
               WindowsPlatform::FileWritingPath& hashFile, std::uint64_t bodyOffset);
    void Write(const char* begin, const char* end);
    // Returns when everything written is in both files.
    void Flush();

private:
    // One helper's side: the digests of the complete blocks of every run it is given.
    class DigestWriter : public DataReceiver {
    public:
        // The body offset of its first run, on a block boundary.
        void Reset(WindowsPlatform::FileWritingPath& hashFile, std::uint64_t firstRun);
        void Start() override {}
        // One run, from its start.
        void Receive(const char* begin, const char* end) override;
        void Finish() override {}

        // Set while a stream is dropped: runs still handed over are not digested.
        std::atomic<bool> dropping{false};

    private:
        WindowsPlatform::FileWritingPath* hashFile_ = nullptr;
        std::uint64_t runOffset_ = 0;
        std::string digests_;
        StringReceiver digestSink_{digests_};
        BlockHashRecorder recorder_;
    };

    // Writes the bytes to the temporary file, then hands them to the helpers.
    void WriteOut(const char* begin, const char* end);
    void WriteBuffered();
    ParallelReceiverFeed& Feed(std::size_t helper);
    void DropHelpers();

    FileWriter temporary_;
    std::vector<char> body_;
    // Bytes handed to the helpers since the start.
    std::uint64_t handed_ = 0;
    std::array<DigestWriter, kRestartDigestHelpers> digestWriters_;
    std::array<std::unique_ptr<ParallelReceiverFeed>, kRestartDigestHelpers> feeds_;
};
