#pragma once
// Certificate-chain verification against a trust store. Both forms return the verified
// chain, leaf first and trust anchor last, or throw NoTrustedCertificates (null store),
// X509_STORE_CTX_init_Failed, or the verify-result exception of the failing code. A
// store is used by one thread at a time.

#include <openssl/x509_vfy.h>

#include "crypto/holders/certificate_stack.h"

// Treats equivalent certificate names as equal, for the given purpose (an X509_PURPOSE_
// value). Builds the equivalent pairs first and throws what that throws. The store's
// object list keeps the equivalent-name ordering afterwards; its issuer check does not.
AutoX509Stack VerifyCertificateChain(X509_STORE* store, X509* certificate,
                                     STACK_OF(X509) * untrusted, int purpose);

// The signer's chain for S/MIME signing with OpenSSL's own issuer check: equivalent names
// are not equal here, even on a store that VerifyCertificateChain has used.
AutoX509Stack VerifySignerCertificateChain(X509_STORE* store, X509* certificate,
                                           STACK_OF(X509) * untrusted);
