#pragma once
// EncryptBytes: the bytes encrypted in one stream with the cipher, key and IV given
// (block ciphers add their padding, so an empty range gives one block). Throws what
// SymmetricCipher throws.

#include <openssl/evp.h>

#include <vector>

struct CipherParameters {
    const EVP_CIPHER* cipher = nullptr;
    std::vector<char> key;
    std::vector<char> iv;
};

std::vector<char> EncryptBytes(const char* begin, const char* end,
                               const CipherParameters& parameters);
