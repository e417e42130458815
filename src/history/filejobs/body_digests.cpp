/*
 * Computes the SHA-1 and SHA-256 digests and the size of a body that arrives in pieces. Start
 * comes first, then Receive for each piece, then Finish, and GetResult last. Short bodies are
 * hashed on the calling thread; past the threshold each digest gets a feed of its own.
 */
#include "history/filejobs/body_digests.h"

#include <openssl/obj_mac.h>

#include <utility>

#include "crypto/digests/hash_set.h"

BodyDigests::BodyDigests() {
    sha1_.SetAlgorithmNID(NID_sha1);
    sha256_.SetAlgorithmNID(NID_sha256);
}

void BodyDigests::Start() {
    // Feeds left from an unfinished body hold pointers to the digests, so they go before the
    // digests start again.
    StopHelpers();
    size_ = 0;
    sha1_.Start();
    sha256_.Start();
}

void BodyDigests::Receive(const char* begin, const char* end) {
    if (begin >= end) return;
    if (!sha1Feed_) {
        // The size includes this piece before the test, so the piece that crosses the threshold
        // goes whole to the feeds, which carry on from what the digests already took in.
        size_ += static_cast<std::uint64_t>(end - begin);
        // Shorter bodies do not pay for threads.
        if (size_ <= kParallelDigestThreshold) {
            sha1_.Receive(begin, end);
            sha256_.Receive(begin, end);
            return;
        }
        sha1Feed_ = std::make_unique<ParallelReceiverFeed>(std::vector<DataReceiver*>{},
                                                           std::vector<DataReceiver*>{&sha1_});
        sha256Feed_ = std::make_unique<ParallelReceiverFeed>(std::vector<DataReceiver*>{},
                                                             std::vector<DataReceiver*>{&sha256_});
    } else {
        size_ += static_cast<std::uint64_t>(end - begin);
    }
    sha1Feed_->Receive(begin, end);
    sha256Feed_->Receive(begin, end);
}

void BodyDigests::Finish() {
    if (sha1Feed_) {
        // The digests return to this thread once their helpers have been joined.
        std::unique_ptr<ParallelReceiverFeed> sha1Feed = std::move(sha1Feed_);
        // With both members emptied, a feed that throws in Finish is not used again.
        std::unique_ptr<ParallelReceiverFeed> sha256Feed = std::move(sha256Feed_);
        sha1Feed->Finish();
        sha256Feed->Finish();
    }
    sha1_.Finish();
    sha256_.Finish();
}

DownloadedBody BodyDigests::GetResult() {
    return DownloadedBody{
        .sha1 = sha1_.GetHashValue(), .sha256 = sha256_.GetHashValue(), .size = size_};
}

void BodyDigests::StopHelpers() noexcept {
    sha1Feed_.reset();
    sha256Feed_.reset();
}
