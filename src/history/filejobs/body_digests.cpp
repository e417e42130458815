#include "history/filejobs/body_digests.h"

#include <openssl/obj_mac.h>

BodyDigests::BodyDigests() { digests_.SetAlgorithms({NID_sha1, NID_sha256}); }

void BodyDigests::Start() {
    size_ = 0;
    digests_.Start();
}

void BodyDigests::Receive(const char* begin, const char* end) {
    if (begin >= end) return;
    size_ += static_cast<std::uint64_t>(end - begin);
    digests_.Receive(begin, end);
}

void BodyDigests::Finish() { digests_.Finish(); }

DownloadedBody BodyDigests::GetResult() const {
    return DownloadedBody{.sha1 = digests_.FindReceiver(NID_sha1)->GetHashValue(),
                          .sha256 = digests_.FindReceiver(NID_sha256)->GetHashValue(),
                          .size = size_};
}
