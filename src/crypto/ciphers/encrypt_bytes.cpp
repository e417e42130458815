/*
 * Runs one complete stream through a SymmetricCipher whose downstream appends to a local vector.
 */
#include "crypto/ciphers/encrypt_bytes.h"

#include "crypto/ciphers/symmetric_cipher.h"
#include "data/pipeline/data_appenders.h"

std::vector<char> EncryptBytes(const char* begin, const char* end,
                               const CipherParameters& parameters) {
    std::vector<char> encrypted;
    VectorAppender appender(encrypted);
    SymmetricCipher cipher;
    cipher.Configure(appender, parameters.cipher, parameters.key, parameters.iv,
                     CipherDirection::Encrypt);
    cipher.Start();
    cipher.Receive(begin, end);
    // The last, padded block arrives only here, so the vector is incomplete before this call.
    cipher.Finish();
    return encrypted;
}
