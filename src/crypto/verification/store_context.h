#pragma once
// Store contexts for chain verification: the holder of one X509_STORE_CTX and the calls
// that set one up, run it and clean it up. A context and its store belong to one thread
// at a time. Failures throw X509_STORE_CTX_init_Failed or the verify-result exceptions.

#include <openssl/x509_vfy.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/openssl_holder.h"

// Null-safe release.
void DisposeX509StoreContext(X509_STORE_CTX* context);

using AutoX509StoreContext = OpenSSLHolder<X509_STORE_CTX, DisposeX509StoreContext>;

// An empty context; X509_STORE_CTX_init_Failed when none can be made.
AutoX509StoreContext NewX509StoreContext();
// X509_STORE_CTX_init; X509_STORE_CTX_init_Failed.
void InitX509StoreContext(X509_STORE_CTX* context, X509_STORE* store, X509* certificate,
                          STACK_OF(X509) * untrusted);
// X509_verify_cert: its positive result, or the exception of the context's error.
int VerifyX509StoreContext(X509_STORE_CTX* context);
void CleanupX509StoreContext(X509_STORE_CTX* context) noexcept;
