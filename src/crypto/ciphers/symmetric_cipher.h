#pragma once
// SymmetricCipher: a link of a receiver chain that encrypts or decrypts the stream with
// an OpenSSL cipher and passes the result on to its downstream receiver (not owned; it
// must outlive the cipher's streams). Each Start begins again from the configured key and
// IV, so one cipher carries several streams in turn; one thread at a time.
// Start throws NewBIOFailed (downstream not started); Receive throws BIOWriteFailed and
// Finish FlushBIOFailed, also when downstream throws (its exception is dropped) and when
// decrypted padding does not check out (a wrong key or damaged data).

#include <openssl/evp.h>

#include <vector>

#include "crypto/holders/bio_holders.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/pipeline/byte_pipeline.h"

// The key or the IV is not as long as the cipher needs, or there is no cipher.
class CipherParametersMismatch : public DebuggableException {};

enum class CipherDirection { Encrypt, Decrypt };

class SymmetricCipher : public DataReceiver {
public:
    SymmetricCipher() = default;
    SymmetricCipher(const SymmetricCipher&) = delete;
    SymmetricCipher& operator=(const SymmetricCipher&) = delete;

    // Keeps copies of key and IV for the streams that follow; CipherParametersMismatch
    // unless their lengths are the cipher's.
    void Configure(DataReceiver& downstream, const EVP_CIPHER* cipher, std::vector<char> key,
                   std::vector<char> iv, CipherDirection direction);

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    // Writes the last block (with its padding, or checks and removes it when
    // decrypting), then finishes downstream.
    void Finish() override;

private:
    DataReceiver* downstream_ = nullptr;
    const EVP_CIPHER* cipher_ = nullptr;
    std::vector<char> key_;
    std::vector<char> iv_;
    AutoBIOChain chain_;
    CipherDirection direction_ = CipherDirection::Encrypt;
};
