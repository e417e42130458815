/*
 * Checks the encoder against DER put together by the test's own helpers, reads the value back
 * through an attribute, and feeds the decoder a table of layouts that each depart from the sound
 * one in a single way. The helpers nest like the format does: algorithms and the hash sequence go
 * into octets, and the whole into an outer sequence. As they share no code with the encoder, a
 * mistake there is not mirrored in the expected bytes.
 */
#include "crypto/signatures/multiple_signatures_value.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/startup/crypto_startup.h"

namespace {

// One DER element with a definite length in the short or the long form.
std::string Element(unsigned char tag, const std::string& content) {
    std::string element(1, static_cast<char>(tag));
    if (content.size() < 0x80) {
        element += static_cast<char>(content.size());
    } else {
        // Two length bytes follow, highest first, so 300 bytes of content give 82 01 2c; sizes up
        // to 65535 fit.
        element += '\x82';
        element += static_cast<char>(content.size() >> 8);
        element += static_cast<char>(content.size() & 0xff);
    }
    return element + content;
}

std::string Algorithm(int nid) {
    const ASN1_OBJECT* object = OBJ_nid2obj(nid);
    const std::string oid(reinterpret_cast<const char*>(OBJ_get0_data(object)),
                          static_cast<std::size_t>(OBJ_length(object)));
    // The size of 2 is given because the zero byte would otherwise end the literal.
    return Element(0x30, Element(0x06, oid) + std::string("\x05\x00", 2));
}

// As long as a SHA-256 hash in hexadecimal. It need not be a real hash, since neither direction
// looks into the text.
const std::string kHashText(64, 'c');

std::string HashSequence() {
    return Element(0x30, Algorithm(NID_sha256) + Element(0x04, kHashText));
}

std::string Value(const std::string& elements) { return Element(0x30, elements); }

// The algorithms take 11 and 15 bytes and the wrapped hash 85, so the content is 111 bytes, the
// whole is 113, and each length in it fits the short form.
std::string SoundValue() {
    return Value(Algorithm(NID_sha1) + Algorithm(NID_rsaEncryption) +
                 Element(0x04, HashSequence()));
}

class MultipleSignaturesValueTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
};

TEST_F(MultipleSignaturesValueTest, EncodesTheLayoutAndReadsItBack) {
    const MultipleSignaturesValue value{NID_sha1, NID_rsaEncryption, NID_sha256, kHashText};
    EXPECT_EQ(EncodeMultipleSignaturesValue(value), SoundValue());

    // Through the attribute, whose value is the one OCTET STRING.
    const AutoX509Attribute attribute = MakeMultipleSignaturesAttribute(value);
    EXPECT_EQ(OBJ_obj2nid(X509_ATTRIBUTE_get0_object(attribute.get())), GetMultipleSignaturesNID());
    const MultipleSignaturesValue read = ReadMultipleSignaturesAttribute(attribute.get());
    EXPECT_EQ(read.bodyHashAlgorithm, NID_sha1);
    EXPECT_EQ(read.signatureAlgorithm, NID_rsaEncryption);
    EXPECT_EQ(read.signedAttributesHashAlgorithm, NID_sha256);
    EXPECT_EQ(read.signedAttributesHash, kHashText);
}

TEST_F(MultipleSignaturesValueTest, RefusesEveryOtherLayout) {
    const std::string sound = SoundValue();
    const std::string algorithms = Algorithm(NID_sha1) + Algorithm(NID_rsaEncryption);
    std::string indefinite = sound;
    // Overwrites the one-byte length of the outer sequence. The row that uses it adds two zero
    // bytes, the end marker of the indefinite form, so the length form is what gets it refused.
    indefinite[1] = '\x80';
    struct Case {
        const char* name;
        std::string der;
    };
    // The rows with something extra are stopped at different depths: a byte after the value by the
    // end check of the outer reader, an element after the hash by that of the elements, and bytes
    // after the hash sequence by that of the octets. The row with a length beyond the bytes claims
    // 127 where 26 follow.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"a byte after the value", sound + '\0'},
        {"cut short", sound.substr(0, sound.size() - 1)},
        {"length beyond the bytes", Value(algorithms).substr(0, 1) + "\x7f" + algorithms},
        {"indefinite length", indefinite + std::string(2, '\0')},
        {"a SET outside", Element(0x31, algorithms + Element(0x04, HashSequence()))},
        {"no hash", Value(algorithms)},
        {"a third algorithm for the hash", Value(algorithms + Algorithm(NID_sha256))},
        {"an element after the hash",
         Value(algorithms + Element(0x04, HashSequence()) + std::string("\x05\x00", 2))},
        {"bytes after the hash sequence",
         Value(algorithms + Element(0x04, HashSequence() + std::string("\x05\x00", 2)))},
        {"hash without its algorithm",
         Value(algorithms + Element(0x04, Element(0x30, Element(0x04, kHashText))))},
        {"hash sequence not wrapped in octets", Value(algorithms + HashSequence())},
        {"algorithm without an identifier",
         Value(Element(0x30, std::string("\x05\x00", 2)) + Algorithm(NID_rsaEncryption) +
               Element(0x04, HashSequence()))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(static_cast<void>(DecodeMultipleSignaturesValue(row.der)),
                     DeserializePKCS7MultipleSignaturesAttributeFailed);
        ERR_clear_error();
    }
}

TEST_F(MultipleSignaturesValueTest, AnAttributeOfAnotherValueTypeIsRefused) {
    ASN1_INTEGER* number = ASN1_INTEGER_new();
    ASN1_INTEGER_set(number, 28);
    // The attribute takes over the integer on success, so the test does not free it.
    const AutoX509Attribute attribute(
        X509_ATTRIBUTE_create(GetMultipleSignaturesNID(), V_ASN1_INTEGER, number));
    ASSERT_TRUE(attribute);
    // Refused by the test of the value type, before any of the bytes are decoded.
    EXPECT_THROW(static_cast<void>(ReadMultipleSignaturesAttribute(attribute.get())),
                 DeserializePKCS7MultipleSignaturesAttributeFailed);
}

}  // namespace
