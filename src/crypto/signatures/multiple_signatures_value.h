#pragma once
// The value of the multiple-signatures signed attribute, which binds a signer info to a
// sibling of the same signature: the sibling's body digest and signature algorithms and
// the hash of its signed attributes (without their multiple-signatures attributes), kept
// as lower-case hexadecimal text. Stateless; any thread.

#include <string>
#include <string_view>

#include "crypto/signatures/signed_attributes.h"

struct MultipleSignaturesValue {
    int bodyHashAlgorithm = 0;  // NIDs; 0 (NID_undef) for an identifier OpenSSL does not know
    int signatureAlgorithm = 0;
    int signedAttributesHashAlgorithm = 0;
    std::string signedAttributesHash;
};

// Wire form, all lengths definite, carried as the one OCTET STRING value of the attribute:
//   SEQUENCE { AlgorithmIdentifier body digest, AlgorithmIdentifier signature,
//              OCTET STRING containing SEQUENCE { AlgorithmIdentifier hash, OCTET STRING hash } }
// The DER of the value; NewPKCS7MultipleSignaturesAttributeFailed for an algorithm without
// an object identifier.
[[nodiscard]] std::string EncodeMultipleSignaturesValue(const MultipleSignaturesValue& value);
// Accepts exactly the layout above, with nothing after any of its elements;
// DeserializePKCS7MultipleSignaturesAttributeFailed otherwise.
[[nodiscard]] MultipleSignaturesValue DecodeMultipleSignaturesValue(std::string_view der);

// The signed attribute carrying the value; the failures of the encoding and of
// MakeOctetStringAttribute.
[[nodiscard]] AutoX509Attribute MakeMultipleSignaturesAttribute(
    const MultipleSignaturesValue& value);
// The value of a multiple-signatures attribute; an attribute whose first value is no
// OCTET STRING, or that has other values, fails like a bad layout.
[[nodiscard]] MultipleSignaturesValue ReadMultipleSignaturesAttribute(X509_ATTRIBUTE* attribute);
