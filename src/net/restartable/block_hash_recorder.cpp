/*
 * Cuts a stream of body bytes into fixed-size blocks, however the chunks fall, and writes one
 * digest per full block. The fill count and the running digest carry over between calls, so Start
 * must come first.
 */
#include "net/restartable/block_hash_recorder.h"

#include <algorithm>

#include "crypto/digests/digest_registry.h"
#include "net/restartable/block_hashes.h"

void BlockHashRecorder::Start(std::uint64_t bodyOffset, DataWriter& hashWriter) {
    hashWriter_ = &hashWriter;
    blockFill_ = bodyOffset % kRestartBlockSize;
    digest_.SetDigest(GetSHA256Digest());
    digest_.Start();
}

void BlockHashRecorder::Receive(const char* begin, const char* end) {
    while (begin != end) {
        // Never reaches past the current block: with 9,000 bytes filled, a 4,096-byte chunk gives
        // 1,000 to this block and 3,096 to the next.
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(
            kRestartBlockSize - blockFill_, static_cast<std::uint64_t>(end - begin)));
        digest_.Receive(begin, begin + take);
        begin += take;
        blockFill_ += take;
        if (blockFill_ < kRestartBlockSize) continue;
        digest_.Finish();
        hashWriter_->Write(digest_.GetHashValue().ToHexString());
        blockFill_ = 0;
        // Made ready at once, so the next byte can be digested whether it comes in this call or a
        // later one.
        digest_.Start();
    }
}
