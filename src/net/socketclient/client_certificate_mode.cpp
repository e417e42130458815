/*
 * Installs two OpenSSL callbacks that share one ClientCredentials through the connection's
 * ex-data. During the handshake the verify callback may accept a certificate through the
 * credentials' own store and raise serverAuthenticated; the client-certificate callback runs later
 * and reads that flag. AttachClientCredentials must come before the handshake: with nothing
 * attached, the first callback keeps the library's verdict and the second presents no certificate.
 */
#include "net/socketclient/client_certificate_mode.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <mutex>

#include "crypto/holders/certificate_fields.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/holders/store_holders.h"
#include "crypto/publisher/role_attributes.h"
#include "crypto/revocation/computers_revoked_policy.h"
#include "crypto/verification/chain_verification.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

// Makes the ex-data slot on first use and returns the same one afterwards, so that attaching and
// looking up agree. The lock keeps two threads from each making a slot; a failed attempt leaves
// the index negative and the next call tries again.
int CredentialsIndex() {
    static std::mutex lock;
    static int index = -1;
    std::lock_guard<std::mutex> guard(lock);
    if (index < 0)
        index = SSL_get_ex_new_index(0, const_cast<char*>("ClientAuthCredData"), nullptr, nullptr,
                                     nullptr);
    return index;
}

ClientCredentials* CredentialsOf(SSL* ssl) {
    return static_cast<ClientCredentials*>(SSL_get_ex_data(ssl, CredentialsIndex()));
}

bool VerifiesAgainstOwnStore(X509* certificate, const ClientCredentials& credentials) {
    // The chain certificate is passed as an intermediate that may complete the path, not as an
    // anchor: trust has to come from the store.
    AutoX509Stack untrusted;
    if (credentials.chainCertificate) untrusted.Push(credentials.chainCertificate.get());
    try {
        static_cast<void>(VerifyCertificateChain(credentials.trustStore.get(), certificate,
                                                 untrusted.get(), X509_PURPOSE_ANY));
        return true;
    } catch (const DebuggableException&) {
        // A failed check can leave entries in the thread's OpenSSL error queue, which a later SSL
        // call could take for its own failure.
        ERR_clear_error();
        return false;
    }
}

// The library's verdict, unless the credentials' own store decides.
int VerifyWithCredentials(int verified, X509_STORE_CTX* store) {
    try {
        // OpenSSL keeps the connection in the store context under this index, and the credentials
        // hang on the connection.
        auto* ssl = static_cast<SSL*>(
            X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        ClientCredentials* credentials = ssl == nullptr ? nullptr : CredentialsOf(ssl);
        X509* certificate = X509_STORE_CTX_get_current_cert(store);
        if (credentials == nullptr || !credentials->trustStore || certificate == nullptr)
            return verified;
        // Comes before any verdict is passed on, so a revoked certificate is refused even when the
        // library accepted it.
        if (IsCertificateRevokedIndirectly(certificate, credentials->trustStore.get())) return 0;
        if (!VerifiesAgainstOwnStore(certificate, *credentials)) return verified;
        if (IsServerSigningCertificate(certificate)) {
            // The callback can run more than once for one certificate, and the store outlives the
            // connection, so a plain add could meet a duplicate.
            AddCertificateToStoreIfAbsent(credentials->trustStore.get(), certificate);
            credentials->serverAuthenticated = true;
            // Returning 1 alone would leave an earlier error in the context, where it becomes the
            // connection's verify result.
            X509_STORE_CTX_set_error(store, X509_V_OK);
            return 1;
        }
        if (GetSubjectCommonName(certificate) == "Client Certificate Authority") {
            credentials->serverAuthenticated = true;
            X509_STORE_CTX_set_error(store, X509_V_OK);
            return 1;
        }
        return verified;
    } catch (...) {
        // An exception must not unwind through OpenSSL's C frames, so whatever is thrown above
        // becomes a rejection.
        ERR_clear_error();
        return 0;
    }
}

// 1 with copies of the certificate and key for an authenticated server; 0 (no
// certificate) when it is only offered; -1 fails the handshake when it is required.
int GiveClientCertificate(SSL* ssl, X509** certificate, EVP_PKEY** key) {
    ClientCredentials* credentials = CredentialsOf(ssl);
    if (credentials == nullptr) return 0;
    if (credentials->serverAuthenticated && credentials->clientCertificate &&
        credentials->privateKey) {
        // OpenSSL takes over one reference to each object and frees it later, so the credentials
        // must keep their own. If the key's reference cannot be taken, the certificate's is given
        // back.
        if (X509_up_ref(credentials->clientCertificate.get()) != 1) return -1;
        if (EVP_PKEY_up_ref(credentials->privateKey.get()) != 1) {
            X509_free(credentials->clientCertificate.get());
            return -1;
        }
        *certificate = credentials->clientCertificate.get();
        *key = credentials->privateKey.get();
        return 1;
    }
    return credentials->certificateRequired ? -1 : 0;
}

}  // namespace

// Must run before the connection is created, since SSL_new copies the verify callback from the
// context.
void EnableClientCertificateMode(SSL_CTX* context, ClientCredentials& credentials) {
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyWithCredentials);
    SSL_CTX_set_client_cert_cb(context, GiveClientCertificate);
    if (credentials.chainCertificate) {
        // On success the context owns what it is given, hence a copy; on failure the copy still
        // belongs to this function, and X509_free accepts null.
        X509* chain = X509_dup(credentials.chainCertificate.get());
        if (chain == nullptr || SSL_CTX_add_extra_chain_cert(context, chain) != 1) {
            X509_free(chain);
            ERR_clear_error();
            throw Http_err_SSL1();
        }
    }
    // A flag left over from an earlier connection would release the client certificate to a server
    // not yet checked.
    credentials.serverAuthenticated = false;
}

bool AttachClientCredentials(SSL* ssl, ClientCredentials& credentials) {
    return SSL_set_ex_data(ssl, CredentialsIndex(), &credentials) == 1;
}
