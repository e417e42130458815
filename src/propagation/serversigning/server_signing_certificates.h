#pragma once
// The server's signing certificate and its companions, PEM text in the admin field
// "ServerSigningCertificate_{server ID}" (the ID from DBINFO, in decimal). Results hold
// their own references. Throws NothingReturnedFromQuery when DBINFO has no row,
// NoSuchAdminFieldException for an absent field where one certificate is read,
// PEMReadX509Failed for text without a certificate, what ReadSiteCertificates throws and
// the ODBC exception family. Requires the crypto library to be started; one thread per
// connection.

#include <openssl/x509.h>

#include <string>

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/certificate_stack.h"
#include "serverdb/connection/server_database.h"

[[nodiscard]] std::string ServerSigningCertificateFieldName(const ServerDatabase& database);

// The field's first certificate: of the field not marked deleted, or in any state.
[[nodiscard]] AutoX509 ReadServerSigningCertificate(const ServerDatabase& database);
[[nodiscard]] AutoX509 ReadServerSigningCertificateAnyState(const ServerDatabase& database);

// Every certificate of the field not marked deleted, in order; empty when the field is
// absent, deleted or empty.
[[nodiscard]] AutoX509Stack ReadServerSigningCertificateList(const ServerDatabase& database);
// The list without the certificates that no site certificate issued.
[[nodiscard]] AutoX509Stack ReadIssuedServerSigningCertificates(const ServerDatabase& database);
