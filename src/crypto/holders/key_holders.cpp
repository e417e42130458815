#include "crypto/holders/key_holders.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstring>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"

namespace {

// OpenSSL 3 refuses an algorithm that FIPS mode does not approve by failing to fetch it
// ("unsupported"); in normal mode the same answer means something else is wrong.
bool IsFIPSRefusal(unsigned long code) {
    const int reason = ERR_GET_REASON(code);
    return IsFIPSModeActive() && (reason == ERR_GET_REASON(ERR_R_UNSUPPORTED) ||
                                  reason == ERR_GET_REASON(ERR_R_FETCH_FAILED));
}

}  // namespace

void DisposeEVP_PKEY(EVP_PKEY* key) { EVP_PKEY_free(key); }

int CopyPasswordForPEM(char* buffer, int size, int, void* userData) {
    const std::string_view password = *static_cast<const std::string_view*>(userData);
    if (password.empty() || password.size() > static_cast<std::size_t>(size)) return 0;
    std::memcpy(buffer, password.data(), password.size());
    return static_cast<int>(password.size());
}

AutoEVPPKey ReadPEMPrivateKey(BIO* bio, std::string_view password) {
    AutoEVPPKey key(PEM_read_bio_PrivateKey(bio, nullptr, &CopyPasswordForPEM, &password));
    if (!key) {
        if (IsFIPSRefusal(ERR_peek_error())) throw DisabledForFIPSReadFailed();
        throw ReadPrivateKeyFailed();
    }
    return key;
}

AutoEVPPKey DuplicatePrivateKey(EVP_PKEY* key) {
    if (!key) return AutoEVPPKey();
    unsigned char* der = nullptr;
    const int length = i2d_PrivateKey(key, &der);
    if (length <= 0) throw DuplicatePrivateKey_Failed();
    const unsigned char* read = der;
    AutoEVPPKey copy(d2i_AutoPrivateKey(nullptr, &read, length));
    OPENSSL_clear_free(der, static_cast<std::size_t>(length));
    if (!copy) throw DuplicatePrivateKey_Failed();
    return copy;
}

AutoEVPPKey GetCertificatePublicKey(X509* certificate) {
    ERR_set_mark();
    AutoEVPPKey key(X509_get_pubkey(certificate));
    // No key is an answer here: its reasons must not reach a later exception's text.
    if (key) {
        ERR_clear_last_mark();
    } else {
        ERR_pop_to_mark();
    }
    return key;
}

void CheckCertificateMatchesKey(X509* certificate, EVP_PKEY* key) {
    if (X509_check_private_key(certificate, key) != 1) throw CertificateDoesNotMatchPrivateKey();
}
