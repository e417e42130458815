#pragma once
// ClientCredentials: the client-certificate choices of one connection kind and the
// OpenSSL objects they own (private key, client certificate, extra chain certificate,
// trust store). A copy owns copies of the objects, so a copy's trust store may grow
// without touching the source's. Copying throws the holders' OpenSSLError subclasses.
// One thread at a time.

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/key_holders.h"
#include "crypto/holders/store_holders.h"

struct ClientCredentials {
    ClientCredentials() = default;
    ClientCredentials(const ClientCredentials& other);
    ClientCredentials& operator=(const ClientCredentials& other);
    ClientCredentials(ClientCredentials&&) noexcept = default;
    ClientCredentials& operator=(ClientCredentials&&) noexcept = default;
    ~ClientCredentials() = default;

    // Client-certificate mode: the certificate is required or offered.
    bool IsClientCertificateMode() const { return certificateRequired || certificateOffered; }

    AutoEVPPKey privateKey;
    AutoX509 clientCertificate;
    AutoX509 chainCertificate;
    AutoX509Store trustStore;
    bool forceTLS = false;  // TLS even for "http" URLs
    bool certificateRequired = false;
    bool certificateOffered = false;
    bool serverAuthenticated = false;  // scratch of one handshake
};
