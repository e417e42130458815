/*
 * Runs CheckActionAuthorization on signer infos built from hand-encoded attributes. AppendValue
 * and DecodeAttribute make one attribute, MakeSignerInfo places such attributes behind an
 * unrelated one, and a table pairs their contents with the caller's policy for a missing
 * attribute. Two further tests cover a null signer info and a denial carried out of a worker
 * thread.
 */
#include "crypto/extensions/action_authorization.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/threads/caught_exception.h"

namespace {

struct SignerInfoDeleter {
    void operator()(PKCS7_SIGNER_INFO* info) const noexcept { PKCS7_SIGNER_INFO_free(info); }
};
using SignerInfo = std::unique_ptr<PKCS7_SIGNER_INFO, SignerInfoDeleter>;

enum class AttributeValue { True, False, Text };
using AttributeValues = std::vector<AttributeValue>;

// 1.3.6.1.4.1.58463.5 and 1.3.6.1.4.1.58463.9, written out so that the check is seen to
// match the identifier, whatever NID OpenSSL holds for it.
const std::vector<unsigned char> kActionAuthorizedOID = {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04,
                                                         0x01, 0x83, 0xC8, 0x5F, 0x05};
// Differs from the action identifier only in its last byte, so a match on a mere prefix would
// confuse the two.
const std::vector<unsigned char> kIntendedSiteOID = {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04,
                                                     0x01, 0x83, 0xC8, 0x5F, 0x09};

// Appends one DER value as tag, length and content. Text is an OCTET STRING of three bytes, which
// gives the check a well-formed value that is no BOOLEAN.
void AppendValue(std::vector<unsigned char>& der, AttributeValue value) {
    switch (value) {
        case AttributeValue::True:
            der.insert(der.end(), {0x01, 0x01, 0xFF});
            break;
        case AttributeValue::False:
            der.insert(der.end(), {0x01, 0x01, 0x00});
            break;
        case AttributeValue::Text:
            der.insert(der.end(), {0x04, 0x03, 'y', 'e', 's'});
            break;
    }
}

// SEQUENCE { identifier, SET { values } }, all short-form lengths.
X509_ATTRIBUTE* DecodeAttribute(const std::vector<unsigned char>& identifier,
                                const AttributeValues& values) {
    std::vector<unsigned char> set;
    for (AttributeValue value : values) AppendValue(set, value);
    std::vector<unsigned char> body = identifier;
    body.push_back(0x31);
    // One length byte holds at most 127 in short form. For a single TRUE the set has 3 bytes, the
    // body 11 + 2 + 3 = 16, and the whole attribute 18.
    body.push_back(static_cast<unsigned char>(set.size()));
    body.insert(body.end(), set.begin(), set.end());
    std::vector<unsigned char> der = {0x30, static_cast<unsigned char>(body.size())};
    der.insert(der.end(), body.begin(), body.end());
    // d2i_X509_ATTRIBUTE advances the pointer it is given, so it gets a separate cursor. The
    // decoded attribute belongs to the caller.
    const unsigned char* cursor = der.data();
    X509_ATTRIBUTE* attribute = d2i_X509_ATTRIBUTE(nullptr, &cursor, static_cast<long>(der.size()));
    if (!attribute) throw std::runtime_error("test attribute does not decode");
    return attribute;
}

// A signer info with an intended-site attribute and the given action attributes.
SignerInfo MakeSignerInfo(const std::vector<AttributeValues>& actionAttributes) {
    STACK_OF(X509_ATTRIBUTE)* attributes = sk_X509_ATTRIBUTE_new_null();
    // The unrelated attribute takes index 0, so the check has to search by identifier, and the
    // "absent" cases still have a list to search.
    sk_X509_ATTRIBUTE_push(attributes, DecodeAttribute(kIntendedSiteOID, {AttributeValue::Text}));
    for (const AttributeValues& values : actionAttributes) {
        sk_X509_ATTRIBUTE_push(attributes, DecodeAttribute(kActionAuthorizedOID, values));
    }
    SignerInfo info(PKCS7_SIGNER_INFO_new());
    const int set = PKCS7_set_signed_attributes(info.get(), attributes);
    // PKCS7_set_signed_attributes copies the attributes, so the stack and its elements are still
    // owned here. They are freed before the result is tested, so that the throw does not leak
    // them.
    sk_X509_ATTRIBUTE_pop_free(attributes, X509_ATTRIBUTE_free);
    if (set != 1) throw std::runtime_error("cannot set signed attributes");
    return info;
}

class ActionAuthorizationTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests themselves can rely on OpenSSL
    // being set up.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override { ERR_clear_error(); }
};

TEST_F(ActionAuthorizationTest, AttributeDecidesAndMissingFollowsTheCaller) {
    enum class Outcome { Passes, Denied };
    constexpr auto Permitted = MissingActionAuthorization::Permitted;
    constexpr auto Denied = MissingActionAuthorization::Denied;
    struct Case {
        const char* name;
        std::vector<AttributeValues> attributes;
        MissingActionAuthorization missing;
        Outcome expected;
    };
    // In the attributes column, {} is a signer info without the action attribute, while {{}} is
    // one such attribute with an empty value set; the first follows the policy, the second is
    // denied. In "FALSE hidden behind TRUE" the first search stops at index 1, the second finds
    // index 2, and the result is a denial without either value being read.
    const Case cases[] = {
        {"absent, missing permitted", {}, Permitted, Outcome::Passes},
        {"absent, missing denied", {}, Denied, Outcome::Denied},
        {"TRUE, missing permitted", {{AttributeValue::True}}, Permitted, Outcome::Passes},
        {"TRUE, missing denied", {{AttributeValue::True}}, Denied, Outcome::Passes},
        {"FALSE, missing permitted", {{AttributeValue::False}}, Permitted, Outcome::Denied},
        {"FALSE, missing denied", {{AttributeValue::False}}, Denied, Outcome::Denied},
        {"no BOOLEAN, missing permitted", {{AttributeValue::Text}}, Permitted, Outcome::Passes},
        {"no BOOLEAN, missing denied", {{AttributeValue::Text}}, Denied, Outcome::Denied},
        {"empty value set, missing permitted", {{}}, Permitted, Outcome::Denied},
        {"TRUE and FALSE in one set",
         {{AttributeValue::True, AttributeValue::False}},
         Permitted,
         Outcome::Denied},
        {"TRUE twice in one set",
         {{AttributeValue::True, AttributeValue::True}},
         Denied,
         Outcome::Denied},
        {"attribute repeated",
         {{AttributeValue::True}, {AttributeValue::True}},
         Permitted,
         Outcome::Denied},
        {"FALSE hidden behind TRUE",
         {{AttributeValue::True}, {AttributeValue::False}},
         Denied,
         Outcome::Denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignerInfo info = MakeSignerInfo(c.attributes);
        if (c.expected == Outcome::Passes) {
            EXPECT_NO_THROW(CheckActionAuthorization(info.get(), c.missing));
        } else {
            EXPECT_THROW(CheckActionAuthorization(info.get(), c.missing),
                         ActionAuthorizationDenied);
        }
    }
}

// Permitted covers a signer info that says nothing, not the lack of one. The two exception types
// are unrelated, so a handler of denials does not catch this failure.
TEST_F(ActionAuthorizationTest, NoSignerInfoIsAFailureNotADenial) {
    EXPECT_THROW(CheckActionAuthorization(nullptr, MissingActionAuthorization::Permitted),
                 GetCVNActionAuthorizationFailed);
}

TEST_F(ActionAuthorizationTest, DenialKeepsItsTypeAcrossThreads) {
    SignerInfo info = MakeSignerInfo({{AttributeValue::False}});
    CaughtExceptionSlot slot;
    std::thread worker([&] {
        try {
            CheckActionAuthorization(info.get(), MissingActionAuthorization::Permitted);
            // Should the check return instead of throwing, the slot holds no exception and the
            // expectation after the join fails.
            slot.Clear();
        } catch (...) {
            slot.CaptureCurrent();
        }
    });
    // The join orders the worker's write to the slot before the read below, and keeps info and
    // slot alive for as long as the worker uses them.
    worker.join();
    EXPECT_THROW(slot.RethrowIfFailed(), ActionAuthorizationDenied);
}

}  // namespace
