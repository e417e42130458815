#pragma once
// Certificates: the holder of one X509 and the operations that read, write and copy
// certificates. Results come back in holders owned by the caller; failures throw the
// named OpenSSLError subclass with OpenSSL's reasons left queued for what().

#include <openssl/bio.h>
#include <openssl/x509.h>

#include "crypto/holders/openssl_holder.h"

// Null-safe release, also callable on a bare pointer.
void DisposeX509(X509* certificate);

using AutoX509 = OpenSSLHolder<X509, DisposeX509>;

// One DER certificate (no bytes when begin is not before end); CreateX509Failed.
AutoX509 ReadCertificateFromDER(const unsigned char* begin, const unsigned char* end);
// The next PEM certificate of the BIO; PEMReadX509Failed when none can be read.
AutoX509 ReadPEMCertificate(BIO* bio);
// The same, but an empty holder for no certificate; the reasons are not left queued.
AutoX509 TryReadPEMCertificate(BIO* bio);
// PEMWriteX509Failed.
void WritePEMCertificate(BIO* bio, X509* certificate);
// The readable form (without the public key when the certificate has none), then the
// PEM form; PEMWriteX509Failed.
void WriteCertificateWithText(BIO* bio, X509* certificate);
// An independent copy; empty for null; DuplicateX509_Failed.
AutoX509 DuplicateX509(X509* certificate);
