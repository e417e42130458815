/*
 * Encrypts or decrypts through a chain of two OpenSSL BIOs: a cipher filter, and behind it a
 * writer that hands the output to the downstream receiver. Configure stores the parameters, Start
 * builds a new chain from them, Receive writes into it and Finish flushes it. Configure must
 * therefore come before the first Start, and Start before any bytes.
 */
#include "crypto/ciphers/symmetric_cipher.h"

#include "crypto/errors/openssl_error_family.h"
#include "foundation/log/requirement.h"

namespace {

const unsigned char* Bytes(const std::vector<char>& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

}  // namespace

void SymmetricCipher::Configure(DataReceiver& downstream, const EVP_CIPHER* cipher,
                                std::vector<char> key, std::vector<char> iv,
                                CipherDirection direction) {
    // OpenSSL reads as many key and IV bytes as the cipher needs, whatever it is given.
    if (!cipher || key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher))) {
        throw CipherParametersMismatch();
    }
    downstream_ = &downstream;
    cipher_ = cipher;
    key_ = std::move(key);
    iv_ = std::move(iv);
    direction_ = direction;
}

void SymmetricCipher::Start() {
    FERRIO_REQUIRE(downstream_ != nullptr);
    AutoBIO writer = NewDataWriterBIO(*downstream_);
    // Replacing the chain drops the cipher state of the previous stream, including one that was
    // not finished.
    chain_.reset(NewBIO(BIO_f_cipher()).release());
    if (BIO_set_cipher(chain_.get(), cipher_, Bytes(key_), Bytes(iv_),
                       direction_ == CipherDirection::Encrypt ? 1 : 0) != 1) {
        throw NewBIOFailed();
    }
    AppendToBIOChain(chain_, std::move(writer));
    // Downstream is started last, once nothing in the chain can fail any more.
    downstream_->Start();
}

void SymmetricCipher::Receive(const char* begin, const char* end) {
    WriteToBIO(chain_.get(), begin, end);
}

void SymmetricCipher::Finish() {
    // The flush pushes the final block downstream, so it must come before downstream's Finish; if
    // it throws, downstream is left unfinished.
    FlushBIO(chain_.get());
    downstream_->Finish();
}
