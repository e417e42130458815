#pragma once
// Which certificate a PKCS#7 signer info names: the one whose issuer name (X509_NAME_cmp)
// and serial number (ASN1_INTEGER_cmp) equal the signer info's. Stateless; any thread.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

// False when either side lacks its issuer or serial number.
[[nodiscard]] bool IsSignerCertificate(X509* certificate, const PKCS7_SIGNER_INFO* signerInfo);
// The first certificate of the stack that the signer info names, or null.
[[nodiscard]] X509* FindSignerCertificate(const STACK_OF(X509) * certificates,
                                          const PKCS7_SIGNER_INFO* signerInfo);
