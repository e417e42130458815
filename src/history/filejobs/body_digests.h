#pragma once
// BodyDigests: a DataReceiver that digests a response body with SHA-1 and SHA-256 (on
// two cores once the body is large) and counts its bytes. Start begins a new body, so a
// retried exchange starts over; read the result after Finish. Throws what HashSet
// throws. One thread at a time.

#include <cstdint>

#include "crypto/digests/hash_set.h"
#include "history/filejobs/file_job_outcome.h"

class BodyDigests : public DataReceiver {
public:
    BodyDigests();

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

    [[nodiscard]] DownloadedBody GetResult() const;

private:
    HashSet digests_;
    std::uint64_t size_ = 0;
};
