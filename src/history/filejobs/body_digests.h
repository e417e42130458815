#pragma once
// BodyDigests: a DataReceiver that digests a response body with SHA-1 and SHA-256 and
// counts its bytes. A large body is digested on two helper threads, one per digest, so
// the receiving thread only copies blocks and the two digests keep up with a loopback
// transfer; a small one is digested inline, without threads. Start begins a new body, so
// a retried exchange starts over; read the result after Finish. Throws the digests'
// exceptions and WindowsPlatform::ThreadError when a helper cannot start. One thread at
// a time; the helpers have ended when Finish returns or throws, or with the object.

#include <cstdint>
#include <memory>

#include "crypto/digests/hash_receiver.h"
#include "crypto/digests/parallel_receiver_feed.h"
#include "history/filejobs/file_job_outcome.h"

class BodyDigests : public DataReceiver {
public:
    BodyDigests();

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

    [[nodiscard]] DownloadedBody GetResult();

private:
    void StopHelpers() noexcept;

    OpenSSLHashReceiver sha1_;
    OpenSSLHashReceiver sha256_;
    std::uint64_t size_ = 0;
    // Declared after the digests, so that the helpers are joined before those go.
    std::unique_ptr<ParallelReceiverFeed> sha1Feed_;
    std::unique_ptr<ParallelReceiverFeed> sha256Feed_;
};
