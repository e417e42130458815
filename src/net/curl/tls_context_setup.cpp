/*
 * Applies one exchange's options to a context, throwing at the first OpenSSL call that fails. The
 * trust store is replaced before the extra certificate is added, so that the certificate lands in
 * the store that stays. The verify hook holds a bare pointer to the options and reads them later,
 * during the handshake.
 */
#include "net/curl/tls_context_setup.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include "crypto/tls/tls_cipher_list.h"

namespace {

int CallCertificateVerifier(X509_STORE_CTX* store, void* argument) {
    const auto* options = static_cast<const HTTPRequestOptions*>(argument);
    try {
        return options->certificateVerifier(store, options->certificateVerifierData) ? 1 : 0;
    } catch (...) {
        // An exception must not unwind through OpenSSL's C frames, so a verifier that throws
        // counts as a rejection.
        return 0;
    }
}

// Adds the certificate unless the store holds it already; "already there" is no failure
// and leaves no stale reason in the error queue.
void AddCertificateToStoreIfAbsent(X509_STORE* store, X509* certificate) {
    if (X509_STORE_add_cert(store, certificate) == 1) return;
    // Peeking leaves any other reason in the queue when the exception is thrown.
    unsigned long reason = ERR_peek_last_error();
    if (ERR_GET_LIB(reason) == ERR_LIB_X509 &&
        ERR_GET_REASON(reason) == X509_R_CERT_ALREADY_IN_HASH_TABLE) {
        ERR_clear_error();
        return;
    }
    throw AddTrustedCertificateFailed();
}

}  // namespace

void ConfigureTLSContext(SSL_CTX* context, const HTTPRequestOptions& options) {
    // A null callback puts OpenSSL's own verification back.
    if (options.certificateVerifier != nullptr)
        SSL_CTX_set_cert_verify_callback(context, CallCertificateVerifier,
                                         const_cast<HTTPRequestOptions*>(&options));
    else
        SSL_CTX_set_cert_verify_callback(context, nullptr, nullptr);

    if (options.clientCertificate != nullptr && options.privateKey != nullptr) {
        if (SSL_CTX_use_certificate(context, options.clientCertificate) != 1)
            throw UseClientCertificateFailed();
        // Comes after the certificate, so OpenSSL can refuse a key that does not match it.
        if (SSL_CTX_use_PrivateKey(context, options.privateKey) != 1)
            throw UseClientPrivateKeyFailed();
        if (options.chainCertificate != nullptr) {
            // The context takes ownership of the added certificate, so it gets a copy; if adding
            // fails, the copy is still ours to free.
            X509* chain = X509_dup(options.chainCertificate);
            if (chain == nullptr || SSL_CTX_add_extra_chain_cert(context, chain) != 1) {
                X509_free(chain);
                throw AddExtraChainCertificateFailed();
            }
        }
    }

    if (!options.caFile) {
        X509_STORE* empty = X509_STORE_new();
        if (empty == nullptr) throw NewTrustStoreFailed();
        // The context now owns the new store and releases the old one.
        SSL_CTX_set_cert_store(context, empty);
    }
    if (options.extraTrustedCertificate != nullptr)
        AddCertificateToStoreIfAbsent(SSL_CTX_get_cert_store(context),
                                      options.extraTrustedCertificate);

    // TLS 1.2 is the floor of every connection (TLS 1.3 keeps OpenSSL's suites), so the
    // options' TLS-1.2-only choice is always in force.
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
        throw SetTLSVersionFloorFailed();

    std::string ciphers = GetTLSCipherList();
    if (SSL_CTX_set_cipher_list(context, ciphers.c_str()) != 1) throw SetTLSCipherListFailed();
}
