#pragma once
// The certificate whose key signed a revocation list, searched among the list's own
// supporting certificates and then the given ones. The signature decides, not the names.
// Any thread.

#include <openssl/x509.h>

#include "crypto/holders/certificate_holders.h"

// An owned copy of the first certificate that signed the CRL, skipping those whose subject
// key identifier differs from keyId when both are present; empty when none did. Throws
// GetCRLSupportingCertificatesFailed for a null CRL, DuplicateX509_Failed.
AutoX509 FindCRLSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                       const STACK_OF(X509) * certificates);
