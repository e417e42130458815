/*
 * Matches by issuer and serial number together, because a serial number is unique only within one
 * issuer.
 */
#include "crypto/signatures/signer_identity.h"

bool IsSignerCertificate(X509* certificate, const PKCS7_SIGNER_INFO* signerInfo) {
    const PKCS7_ISSUER_AND_SERIAL* identity = signerInfo->issuer_and_serial;
    if (!certificate || !identity || !identity->issuer || !identity->serial) return false;
    const X509_NAME* issuer = X509_get_issuer_name(certificate);
    const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
    return issuer && serial && X509_NAME_cmp(issuer, identity->issuer) == 0 &&
           ASN1_INTEGER_cmp(serial, identity->serial) == 0;
}

X509* FindSignerCertificate(const STACK_OF(X509) * certificates,
                            const PKCS7_SIGNER_INFO* signerInfo) {
    // For a null stack sk_X509_num returns -1, so the loop is skipped and the result is null. A
    // certificate found still belongs to the stack.
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* certificate = sk_X509_value(certificates, i);
        if (IsSignerCertificate(certificate, signerInfo)) return certificate;
    }
    return nullptr;
}
