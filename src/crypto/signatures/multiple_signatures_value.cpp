/*
 * Converts between MultipleSignaturesValue and its nested DER, and wraps or unwraps that DER as a
 * signed attribute. Encoding works from the inside out, since each length has to be known before
 * its content is written. Decoding goes from the outside in: each level gets its own ElementReader
 * over the content of the level above and has to be used up by a RequireEnd. The readers hold
 * views, so the input must stay alive until decoding returns; the result holds copies.
 */
#include "crypto/signatures/multiple_signatures_value.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"

namespace {

constexpr unsigned char kOctetStringTag = 0x04;
constexpr unsigned char kNullTag = 0x05;
constexpr unsigned char kObjectTag = 0x06;
constexpr unsigned char kSequenceTag = 0x30;

// Lengths below 128 take one byte; longer ones take a byte with the top bit set that counts the
// length bytes, then those bytes, highest first. A content of 300 bytes (0x12c) gets 82 01 2c, one
// of 200 bytes gets 81 c8.
void AppendElement(std::string& out, unsigned char tag, std::string_view content) {
    out += static_cast<char>(tag);
    const std::size_t length = content.size();
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else {
        std::string bytes;
        for (std::size_t rest = length; rest != 0; rest >>= 8) {
            bytes.insert(bytes.begin(), static_cast<char>(rest & 0xff));
        }
        out += static_cast<char>(0x80 | bytes.size());
        out += bytes;
    }
    out += content;
}

std::string EncodeAlgorithm(int nid) {
    const ASN1_OBJECT* object = OBJ_nid2obj(nid);
    const int length = object ? OBJ_length(object) : 0;
    // Covers a NID without an object as well as one whose object has no identifier bytes, such as
    // NID_undef. A value decoded with an unknown algorithm can therefore not be encoded again.
    if (length <= 0) throw NewPKCS7MultipleSignaturesAttributeFailed();
    std::string content;
    AppendElement(content, kObjectTag,
                  std::string_view(reinterpret_cast<const char*>(OBJ_get0_data(object)),
                                   static_cast<std::size_t>(length)));
    // The parameters are written as NULL, the bytes 05 00, whatever the algorithm.
    AppendElement(content, kNullTag, {});
    std::string algorithm;
    AppendElement(algorithm, kSequenceTag, content);
    return algorithm;
}

[[noreturn]] void RefuseLayout() { throw DeserializePKCS7MultipleSignaturesAttributeFailed(); }

// Reads DER elements off the front of a byte range.
class ElementReader {
public:
    explicit ElementReader(std::string_view bytes) : rest_(bytes) {}

    // The content of the next element, which must carry the tag.
    std::string_view Take(unsigned char tag) { return TakeWhole(tag).substr(headerLength_); }

    // The whole next element (tag, length and content), which must carry the tag.
    std::string_view TakeWhole(unsigned char tag) {
        if (rest_.size() < 2 || static_cast<unsigned char>(rest_[0]) != tag) RefuseLayout();
        const auto first = static_cast<unsigned char>(rest_[1]);
        std::size_t length = first;
        headerLength_ = 2;
        if (first >= 0x80) {
            // The indefinite form (0x80) and lengths beyond four bytes are no DER here.
            const std::size_t count = first & 0x7f;
            if (count == 0 || count > 4 || rest_.size() < 2 + count) RefuseLayout();
            length = 0;
            for (std::size_t i = 0; i < count; ++i) {
                length = (length << 8) | static_cast<unsigned char>(rest_[2 + i]);
            }
            headerLength_ += count;
        }
        // Comparing with what is left avoids a sum that could overflow, and the size checks above
        // keep the subtraction from going below zero. For 04 05 61 the length is 5 with one byte
        // left, so it is refused.
        if (length > rest_.size() - headerLength_) RefuseLayout();
        const std::string_view whole = rest_.substr(0, headerLength_ + length);
        rest_.remove_prefix(whole.size());
        return whole;
    }

    void RequireEnd() const {
        if (!rest_.empty()) RefuseLayout();
    }

private:
    // What has not been taken yet; it moves on only after an element has passed its checks.
    std::string_view rest_;
    std::size_t headerLength_ = 0;
};

// The NID of an AlgorithmIdentifier, whose parameters are not examined.
int TakeAlgorithm(ElementReader& reader) {
    const std::string_view whole = reader.TakeWhole(kSequenceTag);
    const auto* at = reinterpret_cast<const unsigned char*>(whole.data());
    X509_ALGOR* algorithm = d2i_X509_ALGOR(nullptr, &at, static_cast<long>(whole.size()));
    if (!algorithm) RefuseLayout();
    // The decoder moves the pointer past what it parsed, so this tells whether the algorithm fills
    // its element. The refusal waits until the object has been freed, as the throw would otherwise
    // leak it.
    const bool wholeRead =
        at == reinterpret_cast<const unsigned char*>(whole.data() + whole.size());
    // An identifier OpenSSL does not know becomes NID_undef and is not refused at this point.
    const int nid = OBJ_obj2nid(algorithm->algorithm);
    X509_ALGOR_free(algorithm);
    if (!wholeRead) RefuseLayout();
    return nid;
}

}  // namespace

std::string EncodeMultipleSignaturesValue(const MultipleSignaturesValue& value) {
    std::string hash = EncodeAlgorithm(value.signedAttributesHashAlgorithm);
    AppendElement(hash, kOctetStringTag, value.signedAttributesHash);
    std::string hashSequence;
    AppendElement(hashSequence, kSequenceTag, hash);
    std::string content =
        EncodeAlgorithm(value.bodyHashAlgorithm) + EncodeAlgorithm(value.signatureAlgorithm);
    AppendElement(content, kOctetStringTag, hashSequence);
    std::string der;
    AppendElement(der, kSequenceTag, content);
    return der;
}

MultipleSignaturesValue DecodeMultipleSignaturesValue(std::string_view der) {
    ElementReader outer(der);
    ElementReader elements(outer.Take(kSequenceTag));
    outer.RequireEnd();
    MultipleSignaturesValue value;
    value.bodyHashAlgorithm = TakeAlgorithm(elements);
    value.signatureAlgorithm = TakeAlgorithm(elements);
    ElementReader hashOctets(elements.Take(kOctetStringTag));
    elements.RequireEnd();
    ElementReader hash(hashOctets.Take(kSequenceTag));
    hashOctets.RequireEnd();
    value.signedAttributesHashAlgorithm = TakeAlgorithm(hash);
    // Length and characters of the hash text are not examined; text that is no hash simply fails
    // the later comparison.
    value.signedAttributesHash = std::string(hash.Take(kOctetStringTag));
    hash.RequireEnd();
    return value;
}

AutoX509Attribute MakeMultipleSignaturesAttribute(const MultipleSignaturesValue& value) {
    return MakeOctetStringAttribute(GetMultipleSignaturesNID(),
                                    EncodeMultipleSignaturesValue(value));
}

MultipleSignaturesValue ReadMultipleSignaturesAttribute(X509_ATTRIBUTE* attribute) {
    const ASN1_TYPE* type = X509_ATTRIBUTE_get0_type(attribute, 0);
    // The type may be read only once the null test has passed. A second value is refused because
    // just the first one is decoded, and the other would go unnoticed.
    if (X509_ATTRIBUTE_count(attribute) != 1 || !type || type->type != V_ASN1_OCTET_STRING) {
        RefuseLayout();
    }
    const ASN1_OCTET_STRING* octets = type->value.octet_string;
    return DecodeMultipleSignaturesValue(
        std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(octets)),
                         static_cast<std::size_t>(ASN1_STRING_length(octets))));
}
