#pragma once
// The certificates sent beside a signing certificate so that clients can build its
// chain. Results own their references. Throws the ODBC exception family, the crypto
// layer's exceptions for unreadable certificates, and what ReadSiteCertificates
// throws. Requires the crypto library to be started; one thread per connection.

#include <openssl/x509.h>
#include <sql.h>

#include <optional>

#include "crypto/holders/certificate_stack.h"
#include "serverdb/connection/server_database.h"

// Looks up the certificate's issuer by subject name in CERTIFICATES. The first stored
// certificate whose subject equals the issuer name is pushed onto the stack, unless a
// built-in registrar issued it: then the stack is reset to none. No match leaves the
// stack as it was.
void FindIssuerCertificate(SQLHDBC connection, X509* certificate,
                           std::optional<AutoX509Stack>& certificates);

// The issuer found in CERTIFICATES (empty when none is there), or the site certificates
// when that issuer comes from a built-in registrar.
[[nodiscard]] AutoX509Stack GetSupportingCertificates(const ServerDatabase& database,
                                                      X509* certificate);

// The site certificates for a certificate a built-in registrar issued, else the
// certificate alone.
[[nodiscard]] AutoX509Stack GetSigningSupportingCertificates(const ServerDatabase& database,
                                                             X509* certificate);
