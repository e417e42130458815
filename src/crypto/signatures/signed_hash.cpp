/*
 * Hashes the data and signs the digest in a single pass, reporting each failure as
 * MakeSignedHashFailed.
 */
#include "crypto/signatures/signed_hash.h"

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/openssl_holder.h"

std::string MakeSignedHash(std::string_view data, const EVP_MD* digest, EVP_PKEY* key) {
    // OpenSSL 3 picks the DSA and ECDSA signature forms from the key itself.
    const int size = key ? EVP_PKEY_get_size(key) : 0;
    if (size <= 0 || !digest) throw MakeSignedHashFailed();
    OpenSSLHolder<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), digest, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1) {
        throw MakeSignedHashFailed();
    }
    std::string signature(static_cast<std::size_t>(size), '\0');
    unsigned int length = 0;
    if (EVP_SignFinal(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                      key) != 1) {
        throw MakeSignedHashFailed();
    }
    // The key's size is only an upper bound: a DER-coded ECDSA signature is often shorter.
    signature.resize(length);
    return signature;
}
