/*
 * Checks that ThrowX509VerifyError picks the exception class by number, and that the thrown object
 * carries its code and its type name. The table pairs OpenSSL's constants with literal class
 * numbers, so a constant whose value differs between OpenSSL versions shows up as a failed row.
 */
#include "crypto/verification/verify_errors.h"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

#include <typeindex>

namespace {

// Naming a code outside 2 to 32 and 50 here does not compile, because the class template refuses
// it.
template <int Code>
std::type_index ClassOf() {
    return std::type_index(typeid(X509VerifyError<Code>));
}

TEST(ThrowX509VerifyErrorTest, EachCodeThrowsItsClass) {
    const std::type_index generic(typeid(X509VerifyGenericError));
    struct Case {
        int code;
        std::type_index expected;
    };
    // The last rows sit just outside the classed codes: 1 and 33 on either side of 2 to 32, 49 and
    // 51 around 50, then a negative code. They must give the generic class.
    const Case cases[] = {
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, ClassOf<2>()},
        {X509_V_ERR_UNABLE_TO_GET_CRL, ClassOf<3>()},
        {X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE, ClassOf<4>()},
        {X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE, ClassOf<5>()},
        {X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY, ClassOf<6>()},
        {X509_V_ERR_CERT_SIGNATURE_FAILURE, ClassOf<7>()},
        {X509_V_ERR_CRL_SIGNATURE_FAILURE, ClassOf<8>()},
        {X509_V_ERR_CERT_NOT_YET_VALID, ClassOf<9>()},
        {X509_V_ERR_CERT_HAS_EXPIRED, ClassOf<10>()},
        {X509_V_ERR_CRL_NOT_YET_VALID, ClassOf<11>()},
        {X509_V_ERR_CRL_HAS_EXPIRED, ClassOf<12>()},
        {X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD, ClassOf<13>()},
        {X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD, ClassOf<14>()},
        {X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD, ClassOf<15>()},
        {X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD, ClassOf<16>()},
        {X509_V_ERR_OUT_OF_MEM, ClassOf<17>()},
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, ClassOf<18>()},
        {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, ClassOf<19>()},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, ClassOf<20>()},
        {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, ClassOf<21>()},
        {X509_V_ERR_CERT_CHAIN_TOO_LONG, ClassOf<22>()},
        {X509_V_ERR_CERT_REVOKED, ClassOf<23>()},
        // 24 was the invalid-CA result before OpenSSL 3 moved that to 79; the classes go
        // by number.
        {X509_V_ERR_NO_ISSUER_PUBLIC_KEY, ClassOf<24>()},
        {X509_V_ERR_INVALID_CA, generic},
        {X509_V_ERR_PATH_LENGTH_EXCEEDED, ClassOf<25>()},
        {X509_V_ERR_INVALID_PURPOSE, ClassOf<26>()},
        {X509_V_ERR_CERT_UNTRUSTED, ClassOf<27>()},
        {X509_V_ERR_CERT_REJECTED, ClassOf<28>()},
        {X509_V_ERR_SUBJECT_ISSUER_MISMATCH, ClassOf<29>()},
        {X509_V_ERR_AKID_SKID_MISMATCH, ClassOf<30>()},
        {X509_V_ERR_AKID_ISSUER_SERIAL_MISMATCH, ClassOf<31>()},
        {X509_V_ERR_KEYUSAGE_NO_CERTSIGN, ClassOf<32>()},
        {X509_V_ERR_APPLICATION_VERIFICATION, ClassOf<50>()},
        {X509_V_OK, generic},
        {1, generic},
        {33, generic},
        {49, generic},
        {51, generic},
        {-1, generic},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        try {
            ThrowX509VerifyError(row.code);
        } catch (const X509VerifyGenericError& error) {
            // The catch is by base reference, so typeid is what tells a classed error from a
            // generic one with the same code.
            EXPECT_EQ(std::type_index(typeid(error)), row.expected);
            EXPECT_EQ(error.GetCode(), row.code);
        }
    }
}

TEST(ThrowX509VerifyErrorTest, MessageIsTheTypeNameAndCopiesKeepTheCode) {
    try {
        // Only the exact class is caught below; any other would escape and fail the test.
        ThrowX509VerifyError(X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
    } catch (const X509VerifyError<20>& error) {
        // The expected text includes the word class, as Microsoft's compiler spells type names.
        EXPECT_STREQ(error.what(), "class X509VerifyError<20>");
        const X509VerifyError<20> copy = error;
        EXPECT_EQ(copy.GetCode(), 20);
    }
    try {
        // 33 is the first code past the classed range, so the message must name the base class.
        ThrowX509VerifyError(33);
    } catch (const X509VerifyGenericError& error) {
        EXPECT_STREQ(error.what(), "class X509VerifyGenericError");
    }
}

}  // namespace
