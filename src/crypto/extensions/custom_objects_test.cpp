/*
 * Checks the getters and the registry against OpenSSL's real object tables. The whole process
 * shares those tables, so what one test registers is still there for the next. Tests that need an
 * unregistered identifier therefore use one of their own under .999. Results are looked up again
 * through OpenSSL, and the error queue is read to see that neither a lookup nor a refusal leaves
 * an entry.
 */
#include "crypto/extensions/custom_objects.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include <string>
#include <thread>
#include <vector>

#include "crypto/extensions/custom_oid_registry.h"
#include "crypto/startup/crypto_startup.h"

namespace {

class CustomObjectsTest : public ::testing::Test {
protected:
    // Runs once, before the first test, because registration needs OpenSSL to be set up.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    // The error queue belongs to the thread and outlives a test, so it is emptied here for the
    // ERR_peek_error checks to see only the current test's errors.
    void SetUp() override { ERR_clear_error(); }
};

// The NID that OpenSSL gives the identifier when it decodes it from DER.
int DecodedNID(const std::vector<unsigned char>& der) {
    // d2i_ASN1_OBJECT moves the pointer it is given past the bytes it read, so it gets a copy.
    const unsigned char* cursor = der.data();
    ASN1_OBJECT* object = d2i_ASN1_OBJECT(nullptr, &cursor, static_cast<long>(der.size()));
    if (!object) return NID_undef;
    const int nid = OBJ_obj2nid(object);
    ASN1_OBJECT_free(object);
    return nid;
}

TEST_F(CustomObjectsTest, EachGetterGivesTheNIDOfItsIdentifier) {
    struct Case {
        int (*getter)();
        const char* identifier;
        // Tag 0x06, the length, then the numbers in base 128 with the high bit set on all but a
        // number's last byte. The first two share one byte: 1 * 40 + 3 = 0x2B. 58463 = 3 * 16384 +
        // 72 * 128 + 95 gives 0x83, 0xC8, 0x5F.
        std::vector<unsigned char> der;
        const char* shortName;
        const char* longName;
    };
    // The eight arc bytes of 1.3.6.1.4.1.58463 and one byte for the last number.
    const Case cases[] = {
        {GetIndirectRevocationListNID,
         "1.3.6.1.4.1.58463.4",
         {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xC8, 0x5F, 0x04},
         "cvn indirect revocation list",
         "CVN Indirect Revocation List"},
        {GetActionAuthorizedNID,
         "1.3.6.1.4.1.58463.5",
         {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xC8, 0x5F, 0x05},
         "cvn action authorized",
         "CVN Action Authorized"},
        {GetCRLSupportingCertificatesNID,
         "1.3.6.1.4.1.58463.7",
         {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xC8, 0x5F, 0x07},
         "cvn crl supporting certificates",
         "CVN CRL Supporting Certificates"},
        {GetIntendedSiteNID,
         "1.3.6.1.4.1.58463.9",
         {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xC8, 0x5F, 0x09},
         "cvn intended site",
         "CVN Intended Site"},
        // Built into OpenSSL 3 under another name: that object, not a second one.
        {GetMultipleSignaturesNID,
         "1.2.840.113549.1.9.16.2.28",
         {0x06, 0x0B, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x10, 0x02, 0x1C},
         "id-smime-aa-signatureType",
         "id-smime-aa-signatureType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        const int nid = c.getter();
        EXPECT_NE(nid, NID_undef);
        // The second call is answered from the getter's static and must not differ.
        EXPECT_EQ(c.getter(), nid);
        EXPECT_EQ(OBJ_txt2nid(c.identifier), nid);
        // Parsed objects are matched by NID, so decoding the bytes must lead to the same number as
        // the getter.
        EXPECT_EQ(DecodedNID(c.der), nid);
        EXPECT_STREQ(OBJ_nid2sn(nid), c.shortName);
        EXPECT_STREQ(OBJ_nid2ln(nid), c.longName);
    }
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST_F(CustomObjectsTest, AnotherDefinitionOfARegisteredIdentifierGetsItsNID) {
    // Static, because the registry keeps the address after the test has returned.
    static constexpr CustomObjectDefinition kOtherNames{"site elsewhere", "Site Elsewhere",
                                                        "1.3.6.1.4.1.58463.9"};
    // Registered first, in a statement of its own: the order in which a comparison's
    // operands run is the compiler's choice.
    const int registered = GetIntendedSiteNID();
    // The address is new to the registry, so its map misses and the NID comes from looking up the
    // identifier in OpenSSL.
    EXPECT_EQ(RegisterCustomObject(kOtherNames), registered);
    // OBJ_create was not reached, so the second pair of names is not in the tables.
    EXPECT_EQ(OBJ_txt2nid("Site Elsewhere"), NID_undef);
}

TEST_F(CustomObjectsTest, ThreadsRegisteringTogetherAllGetTheOneNID) {
    // An identifier that no other test registers, so that the threads compete to add it and not
    // merely to read it.
    static constexpr CustomObjectDefinition kFresh{"ferrio test object", "Ferrio Test Object",
                                                   "1.3.6.1.4.1.58463.999.17"};
    constexpr int kThreads = 8;
    // Sized beforehand: each thread writes only its own element, which needs no lock as long as
    // the vector doesn't grow.
    std::vector<int> nids(kThreads, NID_undef);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&nids, i] { nids[i] = RegisterCustomObject(kFresh); });
    }
    // The results may be read only after every thread has been joined.
    for (std::thread& thread : threads) thread.join();

    const int expected = OBJ_txt2nid("1.3.6.1.4.1.58463.999.17");
    EXPECT_NE(expected, NID_undef);
    for (int nid : nids) EXPECT_EQ(nid, expected);
    EXPECT_EQ(OBJ_sn2nid("ferrio test object"), expected);
}

TEST_F(CustomObjectsTest, RefusedObjectLeavesNothingBehind) {
    // "CN" names commonName already, so OpenSSL refuses the object.
    static constexpr CustomObjectDefinition kTakenName{"CN", "Ferrio Taken Name",
                                                       "1.3.6.1.4.1.58463.999.18"};
    // The second round shows that a failure is not remembered: the registry asks OpenSSL again and
    // throws again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW((void)RegisterCustomObject(kTakenName), AddObjectToOpenSSLTablesFailed);
        EXPECT_EQ(OBJ_txt2nid("1.3.6.1.4.1.58463.999.18"), NID_undef);
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

}  // namespace
