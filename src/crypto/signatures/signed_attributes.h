#pragma once
// The signed attributes of PKCS#7 signer infos: holders of one attribute and of a stack,
// the attributes a signer writes (content type, signing time, message digest, octet-string
// values) and the DER form over which a signer info's signature and the hashes of the
// multiple-signatures attribute are computed. Failures throw the named OpenSSLError
// subclass right after the failing call. One thread at a time per object.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <string>
#include <string_view>

#include "crypto/holders/openssl_holder.h"

void DisposeX509AttributeStack(STACK_OF(X509_ATTRIBUTE) * attributes);

using AutoX509Attribute = OpenSSLHolder<X509_ATTRIBUTE, X509_ATTRIBUTE_free>;
using AutoX509AttributeStack = OpenSSLHolder<STACK_OF(X509_ATTRIBUTE), DisposeX509AttributeStack>;

// CreateX509AttributeStackFailed.
[[nodiscard]] AutoX509AttributeStack NewX509AttributeStack();
// The stack takes the attribute over; X509_ATTRIBUTE_push_Failed leaves it with the caller's
// holder.
void PushX509Attribute(STACK_OF(X509_ATTRIBUTE) * attributes, AutoX509Attribute attribute);

// contentType: pkcs7-data. NewX509AttributeFailed.
[[nodiscard]] AutoX509Attribute MakeDataContentTypeAttribute();
// signingTime: now, as UTCTime. NewASN1UTCTimeNowFailed, NewX509AttributeFailed.
[[nodiscard]] AutoX509Attribute MakeSigningTimeNowAttribute();
// An attribute of the type whose one value is an OCTET STRING of the bytes.
// NewASN1OctetStringFailed, ASN1OctetStringSetFailed, NewX509AttributeFailed.
[[nodiscard]] AutoX509Attribute MakeOctetStringAttribute(int nid, std::string_view bytes);

// The DER of the attributes as a SET OF Attribute (sorted, as DER requires), leaving out
// every multiple-signatures attribute: what those attributes hash. The stack itself is
// not changed.
// CreateX509AttributeStackFailed, X509_ATTRIBUTE_push_Failed,
// X509AttributeStackWrittenSizeBoundFailed, WriteX509AttributeStackFailed.
[[nodiscard]] std::string EncodeSignedAttributesWithoutMultipleSignatures(
    const STACK_OF(X509_ATTRIBUTE) * attributes);
// The DER of all the attributes, putting the stack itself into DER order: a verifier encodes
// a signer info's attributes in the order it holds them, so a signer must hold them in
// the order it signed. X509AttributeStackWrittenSizeBoundFailed,
// WriteX509AttributeStackFailed.
[[nodiscard]] std::string SortAndEncodeSignedAttributes(STACK_OF(X509_ATTRIBUTE) * attributes);
