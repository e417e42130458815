/*
 * Makes PKCS#7 signed attributes and encodes sets of them as DER. The Make functions build a value
 * and wrap it through CreateAttribute; PushX509Attribute moves the result into a stack, which then
 * owns it. For encoding, SortAndEncodeSignedAttributes works on the stack as given, while the
 * variant without multiple signatures first filters into a borrowed stack.
 */
#include "crypto/signatures/signed_attributes.h"

#include <openssl/asn1t.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/holders/asn1_holders.h"

namespace {

// Frees a stack that borrows its attributes, leaving them alone.
void DisposeBorrowedAttributeStack(STACK_OF(X509_ATTRIBUTE) * attributes) {
    // Frees the container alone. Freeing the elements as well would destroy attributes that the
    // caller's stack still owns.
    sk_X509_ATTRIBUTE_free(attributes);
}

using BorrowedAttributeStack =
    OpenSSLHolder<STACK_OF(X509_ATTRIBUTE), DisposeBorrowedAttributeStack>;

// On success the attribute owns the value; on failure the value stays with the caller. Callers
// therefore keep their holder until this returns and release it only then.
AutoX509Attribute CreateAttribute(int nid, int type, void* value) {
    AutoX509Attribute attribute(X509_ATTRIBUTE_create(nid, type, value));
    if (!attribute) throw NewX509AttributeFailed();
    return attribute;
}

}  // namespace

void DisposeX509AttributeStack(STACK_OF(X509_ATTRIBUTE) * attributes) {
    sk_X509_ATTRIBUTE_pop_free(attributes, X509_ATTRIBUTE_free);
}

AutoX509AttributeStack NewX509AttributeStack() {
    AutoX509AttributeStack attributes(sk_X509_ATTRIBUTE_new_null());
    if (!attributes) throw CreateX509AttributeStackFailed();
    return attributes;
}

void PushX509Attribute(STACK_OF(X509_ATTRIBUTE) * attributes, AutoX509Attribute attribute) {
    if (sk_X509_ATTRIBUTE_push(attributes, attribute.get()) <= 0)
        throw X509_ATTRIBUTE_push_Failed();
    // Released only after the push succeeded; when the push fails, the holder still frees the
    // attribute.
    static_cast<void>(attribute.release());
}

AutoX509Attribute MakeDataContentTypeAttribute() {
    // A built-in object: the attribute does not free it.
    return CreateAttribute(NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data));
}

AutoX509Attribute MakeSigningTimeNowAttribute() {
    AutoASN1UTCTime now(ASN1_UTCTIME_set(nullptr, time(nullptr)));
    if (!now) throw NewASN1UTCTimeNowFailed();
    AutoX509Attribute attribute = CreateAttribute(NID_pkcs9_signingTime, V_ASN1_UTCTIME, now.get());
    // The attribute owns the time now; without the release it would be freed twice.
    static_cast<void>(now.release());
    return attribute;
}

AutoX509Attribute MakeOctetStringAttribute(int nid, std::string_view bytes) {
    AutoASN1OctetString value(ASN1_OCTET_STRING_new());
    if (!value) throw NewASN1OctetStringFailed();
    // Copies the bytes, so the view need not outlive the call.
    if (ASN1_OCTET_STRING_set(value.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size())) != 1) {
        throw ASN1OctetStringSetFailed();
    }
    AutoX509Attribute attribute = CreateAttribute(nid, V_ASN1_OCTET_STRING, value.get());
    static_cast<void>(value.release());
    return attribute;
}

// From content type, message digest and multiple signatures, for example, only the first two are
// encoded. A null stack counts as -1 and is treated like an empty one.
std::string EncodeSignedAttributesWithoutMultipleSignatures(const STACK_OF(X509_ATTRIBUTE) *
                                                            attributes) {
    // The encoding sorts the stack it is given; a borrowed copy keeps the caller's order.
    BorrowedAttributeStack selected(sk_X509_ATTRIBUTE_new_null());
    if (!selected) throw CreateX509AttributeStackFailed();
    const int multipleNID = GetMultipleSignaturesNID();
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(attributes, i);
        if (OBJ_obj2nid(X509_ATTRIBUTE_get0_object(attribute)) == multipleNID) continue;
        if (sk_X509_ATTRIBUTE_push(selected.get(), attribute) <= 0) {
            throw X509_ATTRIBUTE_push_Failed();
        }
    }
    return SortAndEncodeSignedAttributes(selected.get());
}

// Reorders the given stack as a side effect, so pass one whose order may change.
std::string SortAndEncodeSignedAttributes(STACK_OF(X509_ATTRIBUTE) * attributes) {
    auto* value = reinterpret_cast<ASN1_VALUE*>(attributes);
    // With a null output this call only measures; the second call writes. A measured size of 90
    // gives a 90-byte string, and the write must report 90 again or it throws.
    const int size = ASN1_item_i2d(value, nullptr, ASN1_ITEM_rptr(PKCS7_ATTR_SIGN));
    if (size <= 0) throw X509AttributeStackWrittenSizeBoundFailed();
    std::string der(static_cast<std::size_t>(size), '\0');
    // A separate pointer, because the encoder advances it past what it wrote.
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (ASN1_item_i2d(value, &out, ASN1_ITEM_rptr(PKCS7_ATTR_SIGN)) != size) {
        throw WriteX509AttributeStackFailed();
    }
    return der;
}
