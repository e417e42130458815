#pragma once
// MakeSignedHash: the signature of the bytes with the digest and the private key, as a
// signer info's encrypted digest holds it (for RSA, PKCS#1 v1.5 over the DigestInfo).
// MakeSignedHashFailed for any failing step. Stateless; any thread.

#include <openssl/evp.h>

#include <string>
#include <string_view>

[[nodiscard]] std::string MakeSignedHash(std::string_view data, const EVP_MD* digest,
                                         EVP_PKEY* key);
