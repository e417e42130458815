#pragma once
// The site certificates the server keeps as PEM stacks in the admin fields
// "SiteCertificate" and "PendingSiteCertificates". Results hold their own references.
// Throws NoSuchAdminFieldException for an absent "SiteCertificate", PEMReadX509Failed
// for text without a readable certificate, the ODBC exception family for driver
// failures. Requires the crypto library to be started. One thread per connection.

#include <sql.h>

#include <optional>

#include "crypto/holders/certificate_stack.h"
#include "language/downloads/accepted_hash_algorithms.h"
#include "serverdb/connection/server_database.h"

// What becomes of the certificates the deployment's own site registrar did not issue
// when "sha1" is no longer an accepted hash algorithm.
enum class OtherSiteCertificates { Drop, Keep };

// The certificates issued by the built-in registrar that signs sites (the second flag of
// CheckIssuedByBuiltInAuthority), then the others, each group in stored order; the
// others are left out when told to drop them and "sha1" is not accepted.
[[nodiscard]] AutoX509Stack OrderSiteCertificates(
    const STACK_OF(X509) * certificates, OtherSiteCertificates others,
    const AcceptedHashAlgorithms& accepted = GetAcceptedHashAlgorithms());

// "SiteCertificate" ordered, the others dropped where the order says so.
[[nodiscard]] AutoX509Stack ReadSiteCertificates(
    const ServerDatabase& database,
    const AcceptedHashAlgorithms& accepted = GetAcceptedHashAlgorithms());
// "SiteCertificate" ordered, every certificate kept.
[[nodiscard]] AutoX509Stack ReadAllSiteCertificates(const ServerDatabase& database);
// "PendingSiteCertificates" in stored order; none when the field is absent or deleted.
[[nodiscard]] std::optional<AutoX509Stack> ReadPendingSiteCertificates(
    const ServerDatabase& database);
