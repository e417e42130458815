/*
 * Reads single values out of X509 certificates and compares them. The pointers obtained from
 * OpenSSL here are borrowed from the certificate or name passed in, so nothing is freed. The
 * subject lookups share GetNameEntryText, and the comparisons use whole numbers and encodings
 * instead of the narrowed serial number.
 */
#include "crypto/holders/certificate_fields.h"

#include <openssl/obj_mac.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "crypto/errors/openssl_error_family.h"

namespace {

// The DER length of the subject public-key info, 0 when there is none.
int PublicKeyInfoLength(X509_PUBKEY* info) { return info ? i2d_X509_PUBKEY(info, nullptr) : 0; }

}  // namespace

std::int32_t GetCertificateSerialNumber(X509* certificate) {
    const ASN1_INTEGER* serial = certificate ? X509_get0_serialNumber(certificate) : nullptr;
    if (!serial) throw SerialNumberFailed();
    // OpenSSL gives -1 for a serial number beyond a long; one beyond 32 bits is the same.
    const long value = ASN1_INTEGER_get(serial);
    using Limits = std::numeric_limits<std::int32_t>;
    // 0x7FFFFFFF passes unchanged, while 0x80000000 is one above the maximum and gives -1. As
    // different large numbers all read as -1, SameSerialNumber is the one to use for identity.
    return value < Limits::min() || value > Limits::max() ? -1 : static_cast<std::int32_t>(value);
}

bool SameSerialNumber(X509* a, X509* b) {
    if (!a || !b) return false;
    const ASN1_INTEGER* first = X509_get0_serialNumber(a);
    const ASN1_INTEGER* second = X509_get0_serialNumber(b);
    return first && second && ASN1_INTEGER_cmp(first, second) == 0;
}

bool SamePublicKey(X509* a, X509* b) {
    if (!a || !b) return false;
    X509_PUBKEY* first = X509_get_X509_PUBKEY(a);
    X509_PUBKEY* second = X509_get_X509_PUBKEY(b);
    const int firstLength = PublicKeyInfoLength(first);
    const int secondLength = PublicKeyInfoLength(second);
    // Unequal lengths settle the answer without encoding anything. A length of 0 or less means no
    // key or a failed encoding, so two certificates without keys do not count as the same.
    if (firstLength <= 0 || firstLength != secondLength) return false;
    std::vector<unsigned char> encodings(static_cast<std::size_t>(firstLength) * 2);
    // i2d_X509_PUBKEY moves the pointer past what it wrote, so the second encoding lands right
    // behind the first: with 294 bytes each, the buffer has 588 and the second starts at 294.
    unsigned char* at = encodings.data();
    if (i2d_X509_PUBKEY(first, &at) != firstLength || i2d_X509_PUBKEY(second, &at) != firstLength)
        return false;
    return std::equal(encodings.begin(), encodings.begin() + firstLength,
                      encodings.begin() + firstLength);
}

// OpenSSL stores a copy of the name, so the caller keeps its own. The certificate's signature is
// not renewed.
void SetCertificateIssuerName(X509* certificate, X509_NAME* name) {
    if (X509_set_issuer_name(certificate, name) == 0) throw SetX509IssuerName_Failed();
}

std::string_view GetNameEntryText(X509_NAME* name, int nid) {
    if (!name) return {};
    // The search begins after the given index, so -1 includes entry 0. A negative result means no
    // match or an unknown NID.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    if (!value) return {};
    // The bytes come in the entry's own string type without conversion; the explicit length keeps
    // embedded zero bytes.
    return std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                            static_cast<std::size_t>(ASN1_STRING_length(value)));
}

std::string_view GetSubjectCommonName(X509* certificate) {
    return certificate ? GetNameEntryText(X509_get_subject_name(certificate), NID_commonName)
                       : std::string_view();
}

std::string_view GetSubjectOrganization(X509* certificate) {
    return certificate ? GetNameEntryText(X509_get_subject_name(certificate), NID_organizationName)
                       : std::string_view();
}
