#pragma once
// Keys: the holder of one EVP_PKEY and the operations that read, copy and check keys.
// Results come back in holders owned by the caller; failures throw the named
// OpenSSLError subclass with OpenSSL's reasons left queued for what().

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string_view>

#include "crypto/holders/openssl_holder.h"

// Null-safe release, also callable on a bare pointer.
void DisposeEVP_PKEY(EVP_PKEY* key);

using AutoEVPPKey = OpenSSLHolder<EVP_PKEY, DisposeEVP_PKEY>;

// OpenSSL's PEM password callback; userData points to a std::string_view. Copies the
// password without a terminating zero and returns its length, or 0 when it is empty or
// longer than size.
int CopyPasswordForPEM(char* buffer, int size, int flag, void* userData);

// Reads a PEM private key, decrypting it with the password when it is encrypted.
// Throws DisabledForFIPSReadFailed (a ReadPrivateKeyFailed) when FIPS mode refuses an
// algorithm the key's encryption needs, ReadPrivateKeyFailed for any other failure.
AutoEVPPKey ReadPEMPrivateKey(BIO* bio, std::string_view password);
// A copy through the key's DER form; empty for null; DuplicatePrivateKey_Failed.
AutoEVPPKey DuplicatePrivateKey(EVP_PKEY* key);
// The certificate's public key, or an empty holder when it has none (no exception).
AutoEVPPKey GetCertificatePublicKey(X509* certificate);
// CertificateDoesNotMatchPrivateKey unless the key is the certificate's private key.
void CheckCertificateMatchesKey(X509* certificate, EVP_PKEY* key);
