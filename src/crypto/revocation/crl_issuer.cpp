/*
 * Matches revocation lists to the certificates that signed them. CertificateSignedCRL is the
 * shared test: it compares key identifiers first, since that is cheap, and then verifies the
 * signature. FindCRLIssuer adds a name match in front of it and returns a borrowed pointer, while
 * FindCRLSigner ignores names and returns an owned copy. Failed decodes and signature checks clear
 * OpenSSL's error queue, so a search that tries several keys leaves nothing behind.
 */
#include "crypto/revocation/crl_issuer.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "crypto/revocation/crl_extension_types.h"

AutoAuthorityKeyId GetCRLAuthorityKeyId(X509_CRL* crl) {
    if (!crl) return AutoAuthorityKeyId();
    AutoAuthorityKeyId keyId(static_cast<AUTHORITY_KEYID*>(
        X509_CRL_get_ext_d2i(crl, NID_authority_key_identifier, nullptr, nullptr)));
    if (!keyId) ERR_clear_error();
    return keyId;
}

bool VerifyCRLSignature(X509_CRL* crl, EVP_PKEY* key) {
    if (!crl || !key) return false;
    if (X509_CRL_verify(crl, key) > 0) return true;
    ERR_clear_error();
    return false;
}

bool CertificateSignedCRL(X509_CRL* crl, X509* certificate, const ASN1_OCTET_STRING* keyId) {
    const ASN1_OCTET_STRING* subjectKeyId = X509_get0_subject_key_id(certificate);
    // A missing identifier on either side rules nothing out; the signature then decides alone.
    if (keyId && subjectKeyId && ASN1_OCTET_STRING_cmp(keyId, subjectKeyId) != 0) return false;
    return VerifyCRLSignature(crl, X509_get0_pubkey(certificate));
}

namespace {

X509* FirstSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                  const STACK_OF(X509) * certificates) {
    // A null stack counts as -1 elements, so the loop is skipped.
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* certificate = sk_X509_value(certificates, i);
        if (CertificateSignedCRL(crl, certificate, keyId)) return certificate;
    }
    return nullptr;
}

}  // namespace

X509* FindCRLIssuer(X509_CRL* crl, const STACK_OF(X509) * certificates) {
    if (!crl) return nullptr;
    const AutoAuthorityKeyId authorityKeyId = GetCRLAuthorityKeyId(crl);
    // Borrowed from authorityKeyId, which must live through the loop. The extension may also exist
    // without a keyid, which gives null here.
    const ASN1_OCTET_STRING* keyId = authorityKeyId ? authorityKeyId.get()->keyid : nullptr;
    const X509_NAME* issuerName = X509_CRL_get_issuer(crl);
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* certificate = sk_X509_value(certificates, i);
        if (X509_NAME_cmp(X509_get_subject_name(certificate), issuerName) != 0) continue;
        if (CertificateSignedCRL(crl, certificate, keyId)) return certificate;
    }
    return nullptr;
}

AutoX509 FindCRLSigner(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                       const STACK_OF(X509) * certificates) {
    const AutoX509Stack supporting = GetCRLSupportingCertificates(crl);
    X509* signer = FirstSigner(crl, keyId, supporting.get());
    if (!signer) signer = FirstSigner(crl, keyId, certificates);
    // The signer may belong to the supporting stack, which is released on return, so the copy has
    // to be made here.
    return DuplicateX509(signer);
}
