#pragma once
// The TLS objects of one exchange of the HTTP client over sockets. The context always
// verifies the server: against the socket client's CA file, and in client-certificate
// mode also through the client credentials' trust store; the connection checks the
// server's name (host name or IP address) and sends the host name as SNI. TLS 1.2 is the
// floor; the process-wide cipher list applies. Failures throw Http_err_SSL1 (context),
// Http_err_SSL2 (connection object) or Http_err_SSL3 (handshake, verification, name),
// after the handler's CheckInterrupt, with OpenSSL's error queue cleared. One thread;
// the settings must outlive the connection.

#include <openssl/ssl.h>

#include <string_view>

#include "crypto/holders/openssl_holder.h"
#include "net/connectionsettings/http_connection_settings.h"

class ConnectionIO;
class HttpHandlerBase;

// Plain leaves out the client-certificate mode (and forced TLS); the server is still
// verified.
enum class CertificateHandling { Full, Plain };

using TlsContextHolder = OpenSSLHolder<SSL_CTX, SSL_CTX_free>;
using TlsConnectionHolder = OpenSSLHolder<SSL, SSL_free>;

[[nodiscard]] TlsContextHolder MakeClientTLSContext(HttpConnectionSettings& settings,
                                                    CertificateHandling handling);

// A connection object on the connection's socket, with the handshake done; the handshake
// waits as reads do (bounded by the time-out, polling CheckInterrupt).
[[nodiscard]] TlsConnectionHolder ConnectTLS(SSL_CTX* context, ConnectionIO& connection,
                                             std::string_view host,
                                             HttpConnectionSettings& settings,
                                             CertificateHandling handling,
                                             HttpHandlerBase& handler);
