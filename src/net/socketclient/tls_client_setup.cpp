/*
 * Prepares OpenSSL for one exchange in two steps. MakeClientTLSContext sets the rules: protocol
 * floor, ciphers, trusted CAs and verification. ConnectTLS then applies them to one socket, and
 * sets the expected name, the descriptor and any client credentials before the handshake, because
 * that is when the peer is checked.
 */
#include "net/socketclient/tls_client_setup.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <string>

#include "crypto/tls/tls_cipher_list.h"
#include "net/handlers/http_handler.h"
#include "net/socketclient/client_certificate_mode.h"
#include "net/socketclient/connection_io.h"
#include "net/socketclient/socket_client_ca_file.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

bool IsIPAddressText(const std::string& host) {
    // Sized for the 16 bytes of an IPv6 address, which also holds the 4 of IPv4.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

bool UsesClientCertificates(const HttpConnectionSettings& settings, CertificateHandling handling) {
    return handling == CertificateHandling::Full &&
           settings.clientCredentials.IsClientCertificateMode();
}

// Expects the server's name on the connection: an IP address as such, a host name also
// as SNI.
bool ExpectServerName(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* parameters = SSL_get0_param(ssl);
    // An address is compared with the certificate's IP entries and returns before the SNI call,
    // since SNI carries host names only.
    if (IsIPAddressText(host)) return X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str()) == 1;
    return X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), host.size()) == 1 &&
           SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
}

}  // namespace

TlsContextHolder MakeClientTLSContext(HttpConnectionSettings& settings,
                                      CertificateHandling handling) {
    TlsContextHolder context(SSL_CTX_new(TLS_client_method()));
    const std::string ciphers = GetTLSCipherList();
    const std::string caFile = GetSocketClientCAFile();
    // The null test must come first, as the later calls use the context. An empty CA path skips
    // the load, because OpenSSL would fail on a file without a name.
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(context.get(), ciphers.c_str()) != 1 ||
        (!caFile.empty() &&
         SSL_CTX_load_verify_locations(context.get(), caFile.c_str(), nullptr) != 1)) {
        ERR_clear_error();
        throw Http_err_SSL1();
    }
    // A server that closes without a TLS close alert then reads as a normal end of data;
    // ResponseReader still notices a body shorter than its content length.
    SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    if (UsesClientCertificates(settings, handling))
        EnableClientCertificateMode(context.get(), settings.clientCredentials);
    return context;
}

TlsConnectionHolder ConnectTLS(SSL_CTX* context, ConnectionIO& connection, std::string_view host,
                               HttpConnectionSettings& settings, CertificateHandling handling,
                               HttpHandlerBase& handler) {
    TlsConnectionHolder ssl(SSL_new(context));
    if (!ssl) {
        ERR_clear_error();
        handler.CheckInterrupt();
        throw Http_err_SSL2();
    }
    // OpenSSL takes a C string here, and a string_view need not end in a null character.
    const std::string hostText(host);
    if (!ExpectServerName(ssl.get(), hostText) || SSL_set_fd(ssl.get(), connection.Socket()) != 1 ||
        (UsesClientCertificates(settings, handling) &&
         !AttachClientCredentials(ssl.get(), settings.clientCredentials))) {
        ERR_clear_error();
        handler.CheckInterrupt();
        throw Http_err_SSL2();
    }
    if (!connection.Handshake(ssl.get())) {
        // The queue is emptied first because CheckInterrupt may throw, which would leave stale
        // entries for the thread's next TLS call.
        ERR_clear_error();
        handler.CheckInterrupt();
        throw Http_err_SSL3();
    }
    return ssl;
}
