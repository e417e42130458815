#pragma once
// The store-context issuer check of chain verification with equivalent names: a
// candidate whose subject is equivalent to the certificate's issuer name is checked as if
// the names were equal, and an authority key identifier that names the candidate's issuer
// by an equivalent name is read as naming it. Only duplicates are changed, never the
// certificates (or their cached extensions) that OpenSSL holds. Throws nothing.

#include <openssl/x509_vfy.h>

// X509_STORE_CTX_check_issued_fn: 1 when the candidate issued the certificate, else 0.
int CheckIssuedUnderEquivalentNames(X509_STORE_CTX* context, X509* certificate,
                                    X509* candidate) noexcept;

// The X509_check_issued result for a copy of the certificate whose authority key
// identifier names the candidate's own issuer instead of an equivalent name; the default
// result when the identifier names no directory, or one that is not equivalent.
[[nodiscard]] int CheckIssuedWithEquivalentAuthorityIssuer(X509* certificate, X509* candidate,
                                                           int defaultResult);
