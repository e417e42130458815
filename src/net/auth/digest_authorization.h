#pragma once
// The Digest answer to an authentication challenge (MD5 and MD5-sess, with or without a
// quality of protection). DigestClientNonce holds the client nonce and the nonce count;
// the process-wide one is made on first use, and its count is guarded, so threads may
// answer at the same time. Needs InitializeCrypto; MD5 failures throw OpenSSLError.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

// The challenge's parameters are taken as they stand in the challenge (quotes and all).
struct DigestRequest {
    std::string_view method;
    std::string_view target;
    std::string_view realm;
    std::string_view nonce;
    std::string_view qop;
    std::string_view algorithm;
    std::string_view opaque;
    std::string_view user;
    std::string_view password;
};

class DigestClientNonce {
public:
    explicit DigestClientNonce(std::string clientNonce) : clientNonce_(std::move(clientNonce)) {}

    const std::string& ClientNonce() const { return clientNonce_; }
    // Counts up and gives the new count as at least 8 lower-case hexadecimal digits; the
    // first call gives "00000001".
    [[nodiscard]] std::string NextCount();

private:
    const std::string clientNonce_;
    std::mutex countLock_;
    std::uint32_t count_ = 0;
};

// The process-wide client nonce: lower-case hexadecimal, at least 8 digits, of a random
// number below 2147483647.
DigestClientNonce& ProcessDigestClientNonce();

[[nodiscard]] std::string MakeDigestAuthorization(const DigestRequest& request,
                                                  DigestClientNonce& clientNonce);
// With the process-wide client nonce.
[[nodiscard]] std::string MakeDigestAuthorization(const DigestRequest& request);
