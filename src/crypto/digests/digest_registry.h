#pragma once
// DigestRegistry: the process-wide source of the six hash digests. Each getter fetches
// its digest from OpenSSL once per process, also when threads ask at the same time, and
// hands out the same object afterwards; a failed fetch throws EVP_add_digest_Failed,
// stores nothing, and the next call tries again. The digests live until the registry is
// destroyed at process exit. DigestRegistryInstance (and so every function here) throws
// OpenSSLNotInitialized before InitializeCrypto has completed.

#include <openssl/evp.h>

#include <atomic>
#include <mutex>

class DigestRegistry {
public:
    DigestRegistry(const DigestRegistry&) = delete;
    DigestRegistry& operator=(const DigestRegistry&) = delete;

    [[nodiscard]] const EVP_MD* GetMD5Digest() { return md5_.Get(); }
    [[nodiscard]] const EVP_MD* GetSHA1Digest() { return sha1_.Get(); }
    [[nodiscard]] const EVP_MD* GetSHA224Digest() { return sha224_.Get(); }
    [[nodiscard]] const EVP_MD* GetSHA256Digest() { return sha256_.Get(); }
    [[nodiscard]] const EVP_MD* GetSHA384Digest() { return sha384_.Get(); }
    [[nodiscard]] const EVP_MD* GetSHA512Digest() { return sha512_.Get(); }
    // Null for a NID other than the six known ones.
    [[nodiscard]] const EVP_MD* DigestForNID(int nid);

private:
    friend DigestRegistry& DigestRegistryInstance();
    DigestRegistry() = default;
    ~DigestRegistry() = default;

    // One digest, fetched on first use; readers after that take no lock.
    class FetchedDigest {
    public:
        explicit FetchedDigest(const char* name) : name_(name) {}
        ~FetchedDigest();
        const EVP_MD* Get();

    private:
        const char* name_;
        std::mutex fetchLock_;
        std::atomic<EVP_MD*> digest_{nullptr};
    };

    FetchedDigest md5_{"MD5"};
    FetchedDigest sha1_{"SHA1"};
    FetchedDigest sha224_{"SHA224"};
    FetchedDigest sha256_{"SHA256"};
    FetchedDigest sha384_{"SHA384"};
    FetchedDigest sha512_{"SHA512"};
};

DigestRegistry& DigestRegistryInstance();

// The registry's digest of the NID; null for a NID other than the six known ones.
[[nodiscard]] const EVP_MD* GetDigestForNID(int nid);
[[nodiscard]] const EVP_MD* GetSHA1Digest();
[[nodiscard]] const EVP_MD* GetSHA256Digest();
