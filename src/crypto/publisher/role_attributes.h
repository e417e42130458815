#pragma once
// The roles the content authority writes into a certificate's subject: entries of type
// name (2.5.4.41) whose value begins with "Type:", "GatherURL:" or "Sitename:". Only the
// first entry with the prefix counts; the value after the prefix points into the
// certificate and lives as long as it does. Nothing here throws; a null certificate or a
// missing entry gives an empty value. Any thread.

#include <openssl/x509.h>

#include <string_view>

// The value after the prefix of the name's first name-type entry that begins with it
// (byte-wise, case-sensitive); empty for a null name or when there is none.
[[nodiscard]] std::string_view GetSubjectNameAttribute(X509_NAME* name, std::string_view prefix);

[[nodiscard]] std::string_view GetCertificateTypeAttribute(X509* certificate);
[[nodiscard]] std::string_view GetCertificateGatherURLAttribute(X509* certificate);
[[nodiscard]] std::string_view GetCertificateSitenameAttribute(X509* certificate);

// No type, an empty type, or exactly "Administrator".
[[nodiscard]] bool IsAdministratorCertificate(X509* certificate);
// The common name begins with "ServerSigningCertificate" (case-sensitive).
[[nodiscard]] bool IsServerSigningCertificate(X509* certificate);
