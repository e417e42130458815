#pragma once
// Who signed a revocation list: its authority key identifier, the check of its signature
// with a key, the search for its issuer (by name and signature) and for its signer (by
// signature alone). Any thread. Only FindCRLSigner throws; failed checks leave no reasons
// in OpenSSL's error queue.

#include <openssl/x509.h>

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/x509v3_holders.h"

// The CRL's decoded authority key identifier; empty for a null CRL or none (also for one
// that does not decode).
AutoAuthorityKeyId GetCRLAuthorityKeyId(X509_CRL* crl);

// Whether the key is present and verifies the CRL's signature.
[[nodiscard]] bool VerifyCRLSignature(X509_CRL* crl, EVP_PKEY* key);

// Whether the certificate's key verifies the CRL, unless keyId and the certificate's
// subject key identifier are both present and differ (then false without a check).
[[nodiscard]] bool CertificateSignedCRL(X509_CRL* crl, X509* certificate,
                                        const ASN1_OCTET_STRING* keyId);

// The first certificate of the stack whose subject is the CRL's issuer and that signed it
// (matched against the CRL's authority key identifier); borrowed from the stack, or null.
[[nodiscard]] X509* FindCRLIssuer(X509_CRL* crl, const STACK_OF(X509) * certificates);

// An owned copy of the first certificate that signed the CRL, among the CRL's own
// supporting certificates and then the given ones, skipped as CertificateSignedCRL says;
// empty when none did. Names are not compared. Throws GetCRLSupportingCertificatesFailed
// for a null CRL, DuplicateX509_Failed.
AutoX509 FindCRLSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                       const STACK_OF(X509) * certificates);
