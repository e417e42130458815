/*
 * Drives an OpenSSL digest context as a pipeline stage: Start initialises it, Receive feeds it,
 * Finish writes the digest into a fixed buffer, and GetHashValue makes a value of that buffer on
 * request. The streaming flag, set only by a successful Start, admits bytes and one Finish.
 */
#include "crypto/digests/hash_receiver.h"

#include <utility>

#include "crypto/digests/digest_registry.h"
#include "crypto/errors/openssl_error_family.h"
#include "foundation/pipeline/pipeline_operations.h"

OpenSSLHashReceiver& OpenSSLHashReceiver::SetAlgorithmNID(int nid) {
    return SetDigest(GetDigestForNID(nid));
}

OpenSSLHashReceiver& OpenSSLHashReceiver::SetDigest(const EVP_MD* digest) {
    digest_ = digest;
    cachedValue_ = OpenSSLHashValue();
    return *this;
}

void OpenSSLHashReceiver::Start() {
    // Cleared before anything can throw, so that after a failed Start neither Receive nor Finish
    // touches a context that was not initialised.
    streaming_ = false;
    finishedLength_ = 0;
    cachedValue_ = OpenSSLHashValue();
    if (!digest_) throw NewDigestBIOFailed();
    // The context is allocated once; EVP_DigestInit_ex resets it for later streams.
    if (!context_) {
        context_.reset(EVP_MD_CTX_new());
        if (!context_) throw NewBIOFailed();
    }
    if (EVP_DigestInit_ex(context_.get(), digest_, nullptr) != 1) throw NewDigestBIOFailed();
    streaming_ = true;
}

void OpenSSLHashReceiver::Receive(const char* begin, const char* end) {
    // An empty range is accepted even outside a stream.
    if (begin >= end) return;
    if (!streaming_ ||
        EVP_DigestUpdate(context_.get(), begin, static_cast<std::size_t>(end - begin)) != 1) {
        throw BIOWriteFailed();
    }
}

void OpenSSLHashReceiver::Finish() {
    cachedValue_ = OpenSSLHashValue();
    // A finished digest takes no more bytes: the next stream needs a Start.
    const bool wasStreaming = std::exchange(streaming_, false);
    if (!wasStreaming ||
        EVP_DigestFinal_ex(context_.get(), reinterpret_cast<unsigned char*>(finished_.data()),
                           &finishedLength_) != 1) {
        throw FlushBIOFailed();
    }
}

OpenSSLHashValue OpenSSLHashReceiver::GetHashValue() {
    // An empty result does not count as cached and is built again at each call.
    if (cachedValue_.IsEmpty() || !cachedValue_.HasAlgorithm()) {
        const int nid = digest_ ? EVP_MD_get_type(digest_) : 0;
        cachedValue_ = OpenSSLHashValue(finished_.data(), finished_.data() + finishedLength_, nid);
    }
    return cachedValue_;
}

OpenSSLHashValue HashBytes(const char* begin, const char* end, const EVP_MD* digest) {
    OpenSSLHashReceiver receiver;
    receiver.SetDigest(digest);
    ReceiveAllData(receiver, begin, end);
    return receiver.GetHashValue();
}
