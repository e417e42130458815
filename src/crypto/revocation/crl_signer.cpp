/*
 * Finds the certificate whose key verifies a CRL, trying the CRL's supporting certificates before
 * the caller's and taking the first that passes CertificateSignedCRL.
 */
#include "crypto/revocation/crl_signer.h"

#include "crypto/revocation/crl_extension_types.h"
#include "crypto/revocation/crl_issuer.h"

namespace {

X509* FirstSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                  const STACK_OF(X509) * certificates) {
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* certificate = sk_X509_value(certificates, i);
        if (CertificateSignedCRL(crl, certificate, keyId)) return certificate;
    }
    return nullptr;
}

}  // namespace

AutoX509 FindCRLSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                       const STACK_OF(X509) * certificates) {
    const AutoX509Stack supporting = GetCRLSupportingCertificates(crl);
    X509* signer = FirstSigner(crl, keyId, supporting.get());
    if (!signer) signer = FirstSigner(crl, keyId, certificates);
    // signer is borrowed from one of the two stacks, and supporting is released on return, so the
    // result must be a copy.
    return DuplicateX509(signer);
}
