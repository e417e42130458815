#pragma once
// CheckMultipleSignatures: each multiple-signatures attribute of a verified signer info
// with an acceptable body digest must name a sibling of the same signature that still
// stands as it was signed. Throws VerifyMultiSignaturesFailed when no sibling is found or
// its attributes hash otherwise, DeserializePKCS7MultipleSignaturesAttributeFailed for a
// value of another layout, and what the name comparison throws. One thread per signature.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <set>

// The sibling is the first signer info (the checked one included) with the attribute's
// body digest and signature algorithm whose certificate, like the checked one's, is among
// the certificates, the two with equivalent subject names; its signed attributes, without
// their multiple-signatures attributes, must hash to the attribute's hash text.
void CheckMultipleSignatures(PKCS7* signature, PKCS7_SIGNER_INFO* signerInfo,
                             const STACK_OF(X509) * certificates,
                             const std::set<int>& acceptableBodyDigests);
