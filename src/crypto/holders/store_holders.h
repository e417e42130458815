#pragma once
// Certificate stores: the holder of one X509_STORE and the operations that fill it. The
// store takes its own reference on what is added; the caller keeps its object. Failures
// throw the named OpenSSLError subclass with OpenSSL's reasons left queued for what().

#include <openssl/x509_vfy.h>

#include "crypto/holders/openssl_holder.h"

// Null-safe release, also callable on a bare pointer.
void DisposeX509_STORE(X509_STORE* store);

using AutoX509Store = OpenSSLHolder<X509_STORE, DisposeX509_STORE>;

// NewX509_STORE_Failed.
AutoX509Store NewX509Store();
// AddToX509_STORE_Failed, also for a certificate or CRL that the store already holds.
void AddCertificateToStore(X509_STORE* store, X509* certificate);
void AddCRLToStore(X509_STORE* store, X509_CRL* crl);
// A certificate or CRL object; AddToX509_STORE_Failed for any other kind.
void AddObjectToStore(X509_STORE* store, X509_OBJECT* object);
// Whether the store holds this certificate (the full certificate compared).
[[nodiscard]] bool StoreContainsCertificate(X509_STORE* store, X509* certificate);
void AddCertificateToStoreIfAbsent(X509_STORE* store, X509* certificate);
