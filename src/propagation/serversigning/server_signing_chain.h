#pragma once
// The certificates sent with the server's signatures. The companion list serves as the
// chain only when it begins with the signing certificate itself; otherwise the chain is
// the signing certificate alone. Results hold their own references. Throws what
// server_signing_certificates.h and GetSigningSupportingCertificates throw. Requires the
// crypto library to be started; one thread per connection.

#include <openssl/x509.h>

#include "crypto/holders/certificate_stack.h"
#include "serverdb/connection/server_database.h"

// The issued companion certificates when their first equals the signing certificate
// (same DER bytes), else the signing certificate alone.
[[nodiscard]] AutoX509Stack SelectServerSigningChain(const ServerDatabase& database,
                                                     X509* signingCertificate);
// The site certificates for a signing certificate a built-in registrar issued; else the
// chain SelectServerSigningChain chooses.
[[nodiscard]] AutoX509Stack ReadSignerChain(const ServerDatabase& database,
                                            X509* signingCertificate);
