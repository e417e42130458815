#pragma once
// OpenSSLHashReceiver: a DataReceiver that digests each stream with its digest, which it
// does not own (the registry's digests live for the process). Start begins a new digest
// and may follow an earlier stream or a failure; GetHashValue after Finish gives the
// digest of the stream. Start throws NewDigestBIOFailed without a digest or when OpenSSL
// refuses it, Receive BIOWriteFailed and Finish FlushBIOFailed (also outside a started
// stream); GetHashValue throws OpenSSLBadHashValueAlgorithm for a digest other than the
// six known ones. One thread at a time: a stream may pass to another thread only
// through a lock or a join that orders the calls.

#include <openssl/evp.h>

#include <array>

#include "crypto/digests/hash_value.h"
#include "crypto/holders/openssl_holder.h"
#include "foundation/pipeline/byte_pipeline.h"

class OpenSSLHashReceiver : public DataReceiver {
public:
    // The registry's digest of the NID; none for a NID other than the six known ones.
    OpenSSLHashReceiver& SetAlgorithmNID(int nid);
    OpenSSLHashReceiver& SetDigest(const EVP_MD* digest);

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

    [[nodiscard]] OpenSSLHashValue GetHashValue();

private:
    const EVP_MD* digest_ = nullptr;
    OpenSSLHolder<EVP_MD_CTX, &EVP_MD_CTX_free> context_;
    bool streaming_ = false;
    std::array<char, EVP_MAX_MD_SIZE> finished_{};
    unsigned int finishedLength_ = 0;
    OpenSSLHashValue cachedValue_;
};

// The digest of the bytes as one stream.
[[nodiscard]] OpenSSLHashValue HashBytes(const char* begin, const char* end, const EVP_MD* digest);
