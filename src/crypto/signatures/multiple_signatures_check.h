#pragma once
// CheckMultipleSignatures: a verified signer info's multiple-signatures attributes must
// each name a sibling of the same signature that still stands as it was signed. For each
// attribute whose body digest is acceptable, the first signer info T (the checked one
// included) with that body digest and signature algorithm, whose certificate and the
// checked one's are both among the certificates and have equivalent subject names, is
// taken; T's signed attributes (without their multiple-signatures attributes) must hash
// to the attribute's hash text. Throws VerifyMultiSignaturesFailed when no T is found or
// the hash differs, DeserializePKCS7MultipleSignaturesAttributeFailed for a value of
// another layout, and what the name comparison throws. One thread per signature.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <set>

void CheckMultipleSignatures(PKCS7* signature, PKCS7_SIGNER_INFO* signerInfo,
                             const STACK_OF(X509) * certificates,
                             const std::set<int>& acceptableBodyDigests);
