#pragma once
// BlockHashRecorder: follows the body bytes of a download as they are written to the
// temporary file and appends the SHA-256 hex digest of every block to the hash file the
// moment that block is complete, so the hash file never covers more than is on disk.
// Borrows the hash file's writer, which must outlive the stream. One thread; digest
// failures are OpenSSLError subclasses, write failures the writer's FileIOErrors.

#include <cstdint>

#include "crypto/digests/hash_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"

class BlockHashRecorder {
public:
    // Starts at a body offset on a block boundary, the writer placed at that block's
    // digest. Needs the crypto library started.
    void Start(std::uint64_t bodyOffset, DataWriter& hashWriter);
    // The next body bytes, in order.
    void Receive(const char* begin, const char* end);

private:
    OpenSSLHashReceiver digest_;
    DataWriter* hashWriter_ = nullptr;
    // Bytes of the current block digested so far.
    std::uint64_t blockFill_ = 0;
};
