#pragma once
// Signs a document for the master action site with the server's signing key: an S/MIME
// multipart/signed message whose signers are those of the server's signer chain (read
// from the database), carrying their certificates, bound to the site "actionsite", in
// the document's encoding. Throws what BuildMessageSigners and
// MakeMultipartSignedMessage throw (CertificateDoesNotMatchPrivateKey among them);
// nothing is returned on failure. One thread per connection.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "foundation/text/iana_named_text_encoding.h"
#include "serverdb/connection/server_database.h"

[[nodiscard]] NamedText SignActionSiteDocument(const NamedText& document,
                                               const ServerDatabase& database,
                                               X509* signingCertificate, EVP_PKEY* signingKey);
