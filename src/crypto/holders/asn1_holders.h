#pragma once
// Holders of ASN.1 values and PKCS#7 structures. The releases are null-safe and also
// callable on bare pointers.

#include <openssl/asn1.h>
#include <openssl/pkcs7.h>

#include "crypto/holders/openssl_holder.h"

void DisposeASN1_UTCTIME(ASN1_UTCTIME* time);
void DisposeASN1_INTEGER(ASN1_INTEGER* integer);

// Holds UTCTime and GeneralizedTime values alike (both are ASN.1 strings).
using AutoASN1UTCTime = OpenSSLHolder<ASN1_UTCTIME, DisposeASN1_UTCTIME>;
using AutoASN1OctetString = OpenSSLHolder<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>;
using AutoASN1Integer = OpenSSLHolder<ASN1_INTEGER, DisposeASN1_INTEGER>;
using AutoPKCS7 = OpenSSLHolder<PKCS7, PKCS7_free>;
