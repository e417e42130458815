#pragma once
// What one revocation list says about one certificate. The list's extensions and its
// entries' extensions are honoured where this layer understands them: the issuing
// distribution point, the authority key identifier and Ferrio's two CRL extensions on the
// list; the reason code and the certificate issuer on entries. Any other critical
// extension makes the whole list unusable, and it then answers Unknown for every
// certificate. Any thread; throws nothing.

#include <openssl/x509.h>

enum class RevocationStatus { NotRevoked, Revoked, Unknown };

// The status of the certificate with this issuer name and serial number under the list
// (a CRL or a CRL body). Every reason code revokes. Entries after a certificate-issuer
// extension belong to the issuer it names, until the next one; entries before the first
// belong to the list's own issuer, whoever that is for the caller (a list is matched to
// its issuer by its signature or its issuer name before it is asked).
[[nodiscard]] RevocationStatus GetRevocationStatus(X509_CRL* list,
                                                   const X509_NAME* certificateIssuer,
                                                   const ASN1_INTEGER* serialNumber);
