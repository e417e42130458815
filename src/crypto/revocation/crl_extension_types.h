#pragma once
// The two custom CRL extensions: the certificates that support a CRL (with which its
// signer can be verified) and the indirect revocation lists it carries for other issuers.
// Both types are made known to OpenSSL once per process, on first use; make that first
// use (RegisterCRLExtensionTypes) before other threads parse extensions, since OpenSSL's
// table of added types is not locked. Any thread afterwards.

#include <openssl/x509.h>

#include "crypto/holders/certificate_stack.h"
#include "crypto/holders/crl_holders.h"
#include "foundation/base/debuggable_exception.h"

class GetCRLSupportingCertificatesFailed : public DebuggableException {};
class GetCVNIndirectRevocationFailed : public DebuggableException {};

// Throws RegisterX509ExtensionType_Failed or AddObjectToOpenSSLTablesFailed; a later call
// tries again.
void RegisterCRLExtensionTypes();

// The supporting certificates, empty when the CRL has none or they do not decode; a null
// CRL throws GetCRLSupportingCertificatesFailed.
AutoX509Stack GetCRLSupportingCertificates(X509_CRL* crl);

// The body of the next indirect revocation list after position index (-1 starts), held as
// a CRL (crl_body.h). index becomes that extension's position, or -1 when there is none;
// an occurrence that does not decode gives an empty holder with index at its position.
// A null CRL throws GetCVNIndirectRevocationFailed.
AutoX509CRL GetIndirectRevocationList(X509_CRL* crl, int& index);
