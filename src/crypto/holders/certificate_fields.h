#pragma once
// Reading and comparing the fields of certificates: serial numbers, public keys and
// name entries. The comparisons and name lookups answer false or an empty text for
// what is absent and throw nothing; the others throw the named OpenSSLError subclass.

#include <openssl/x509.h>

#include <cstdint>
#include <string_view>

// The serial number as OpenSSL's ASN1_INTEGER_get gives it (-1 when it does not fit in
// a long); SerialNumberFailed when the certificate has none.
std::int32_t GetCertificateSerialNumber(X509* certificate);
[[nodiscard]] bool SameSerialNumber(X509* a, X509* b);
// Whether the DER forms of the two subject public-key infos are equal.
[[nodiscard]] bool SamePublicKey(X509* a, X509* b);
// SetX509IssuerName_Failed.
void SetCertificateIssuerName(X509* certificate, X509_NAME* name);

// The value bytes of the name's first entry with the NID, pointing into the name (valid
// as long as it is); empty when the name is null or has no such entry.
[[nodiscard]] std::string_view GetNameEntryText(X509_NAME* name, int nid);
// The subject's commonName and organizationName; empty for a null certificate.
[[nodiscard]] std::string_view GetSubjectCommonName(X509* certificate);
[[nodiscard]] std::string_view GetSubjectOrganization(X509* certificate);
