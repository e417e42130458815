#include "crypto/digests/digest_registry.h"

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"

DigestRegistry::FetchedDigest::~FetchedDigest() { EVP_MD_free(digest_.load()); }

// A digest fetched once is used without OpenSSL's implicit fetch on every new digest,
// which takes a lock in OpenSSL's method store each time.
const EVP_MD* DigestRegistry::FetchedDigest::Get() {
    if (const EVP_MD* digest = digest_.load(std::memory_order_acquire)) return digest;
    std::lock_guard<std::mutex> guard(fetchLock_);
    if (const EVP_MD* digest = digest_.load(std::memory_order_relaxed)) return digest;
    EVP_MD* fetched = EVP_MD_fetch(nullptr, name_, nullptr);
    if (!fetched) throw EVP_add_digest_Failed();
    digest_.store(fetched, std::memory_order_release);
    return fetched;
}

const EVP_MD* DigestRegistry::DigestForNID(int nid) {
    switch (nid) {
        case NID_md5:
            return GetMD5Digest();
        case NID_sha1:
            return GetSHA1Digest();
        case NID_sha224:
            return GetSHA224Digest();
        case NID_sha256:
            return GetSHA256Digest();
        case NID_sha384:
            return GetSHA384Digest();
        case NID_sha512:
            return GetSHA512Digest();
        default:
            return nullptr;
    }
}

DigestRegistry& DigestRegistryInstance() {
    RequireOpenSSLInitialized();
    // Made after OpenSSL's start-up, so it is destroyed before OpenSSL's own clean-up.
    static DigestRegistry registry;
    return registry;
}

const EVP_MD* GetDigestForNID(int nid) { return DigestRegistryInstance().DigestForNID(nid); }

const EVP_MD* GetSHA1Digest() { return DigestRegistryInstance().GetSHA1Digest(); }

const EVP_MD* GetSHA256Digest() { return DigestRegistryInstance().GetSHA256Digest(); }
