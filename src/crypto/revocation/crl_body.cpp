/*
 * Turns the bare body of a revocation list into a complete CRL by writing an outer SEQUENCE
 * header, the body and a fixed signature into one buffer, which OpenSSL then decodes.
 */
#include "crypto/revocation/crl_body.h"

#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// AlgorithmIdentifier sha256WithRSAEncryption and an empty BIT STRING: the shape of a
// signature that no key verifies.
constexpr unsigned char kPlaceholderSignature[] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86,
                                                   0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01,
                                                   0x0B, 0x05, 0x00, 0x03, 0x01, 0x00};

}  // namespace

AutoX509CRL WrapCRLBody(const unsigned char* der, std::size_t size) {
    // Keeps the sum below within int and leaves 16 bytes for the outer header.
    if (size > INT_MAX - sizeof kPlaceholderSignature - 16) return AutoX509CRL();
    const int contentSize = static_cast<int>(size + sizeof kPlaceholderSignature);
    // A body of 200 bytes makes 218 bytes of content with the 18 of the signature; the header
    // takes 3 more, so the buffer holds 221.
    std::vector<unsigned char> wrapped(
        static_cast<std::size_t>(ASN1_object_size(1, contentSize, V_ASN1_SEQUENCE)));
    unsigned char* out = wrapped.data();
    ASN1_put_object(&out, 1, contentSize, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
    out = std::copy(der, der + size, out);
    std::copy(std::begin(kPlaceholderSignature), std::end(kPlaceholderSignature), out);

    const unsigned char* cursor = wrapped.data();
    AutoX509CRL crl(d2i_X509_CRL(nullptr, &cursor, static_cast<long>(wrapped.size())));
    if (!crl) ERR_clear_error();
    return crl;
}
