#pragma once
// DigestChain: a DataReceiver that digests one stream with a set of algorithms through a
// chain of OpenSSL digest BIOs, the form PKCS7_signatureVerify reads its digest from.
// Start begins new digests; after Finish, Chain() is read (the verifier copies each
// digest's state, so it may be read by several signers). Throws NewDigestBIOFailed,
// NewBIOFailed and BIOWriteFailed. One thread at a time.

#include <openssl/bio.h>

#include <set>

#include "crypto/holders/bio_holders.h"
#include "foundation/pipeline/byte_pipeline.h"

class DigestChain : public DataReceiver {
public:
    // The algorithms (NIDs) of the next stream; those outside the six known ones are left
    // out.
    void SetAlgorithms(std::set<int> algorithms);
    [[nodiscard]] bool Digests(int nid) const { return algorithms_.count(nid) != 0; }

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override {}

    // The first digest BIO, or null when no algorithm is set.
    [[nodiscard]] BIO* Chain() const noexcept { return chain_.get(); }

private:
    std::set<int> algorithms_;
    AutoBIOChain chain_;
};
