#pragma once
// RestartFileWriter: writes a download's body into its temporary file and the digests of
// its blocks into the hash file with few system calls. Body bytes gather in a buffer
// (small enough to stay in the processor's cache while the kernel copies it) and the digests of
// blocks completed meanwhile wait beside them; Flush writes the body bytes first and the digests
// after, so the hash file never records a block that the temporary file does not hold. Borrows both
// open files. One thread; write failures are the file writers' FileIOErrors, digest failures
// OpenSSLErrors.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "data/pipeline/data_appenders.h"
#include "net/restartable/block_hash_recorder.h"

inline constexpr std::size_t kRestartWriteBufferSize = std::size_t{1} << 16;

class RestartFileWriter {
public:
    RestartFileWriter();

    // Drops anything unwritten and starts at a body offset on a block boundary, the hash
    // file's writer placed at that block's digest.
    void Start(WindowsPlatform::FileWritingPath& temporaryFile,
               WindowsPlatform::FileWritingPath& hashFile, std::uint64_t bodyOffset);
    void Write(const char* begin, const char* end);
    void Flush();

private:
    FileWriter temporary_;
    FileWriter hashes_;
    std::vector<char> body_;
    std::string digests_;
    StringReceiver digestSink_{digests_};
    BlockHashRecorder recorder_;
};
