#pragma once
// Client-certificate mode of the HTTP client over sockets (for relays): the server's
// chain is also checked against the credentials' own trust store, a verified
// "ServerSigningCertificate..." or "Client Certificate Authority" certificate marks the
// server as authenticated (a signing certificate is also added to that store), and only
// an authenticated server is given the client certificate; a required certificate that
// cannot be given fails the handshake. The credentials are attached to the connection
// and must outlive it. The ex-data slot is made once per process under a lock.

#include <openssl/ssl.h>

#include "net/connectionsettings/client_credentials.h"

// Installs the verify and client-certificate callbacks and the extra chain certificate,
// and clears the server-authenticated flag. Throws Http_err_SSL1.
void EnableClientCertificateMode(SSL_CTX* context, ClientCredentials& credentials);
// Whether the credentials could be attached to the connection object.
[[nodiscard]] bool AttachClientCredentials(SSL* ssl, ClientCredentials& credentials);
