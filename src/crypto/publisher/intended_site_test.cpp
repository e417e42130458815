/*
 * Runs CheckIntendedSite on signer infos built in memory, without any real signature, since the
 * check only looks at attributes. Each case lists attributes as plain data; MakeAttribute and
 * MakeSignerInfo turn them into OpenSSL objects, and the expected outcome selects which exception,
 * if any, must be thrown. The expected site is "ActionSite" throughout.
 */
#include "crypto/publisher/intended_site.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/extensions/custom_objects.h"
#include "crypto/startup/crypto_startup.h"

namespace {

struct SignerInfoDeleter {
    void operator()(PKCS7_SIGNER_INFO* info) const noexcept { PKCS7_SIGNER_INFO_free(info); }
};
using SignerInfo = std::unique_ptr<PKCS7_SIGNER_INFO, SignerInfoDeleter>;

// One intended-site attribute: its values, each of the given ASN.1 string type.
struct Attribute {
    int type;
    std::vector<std::string> values;
};

// The caller owns the result. An attribute is built by setting its type first and then adding one
// value per call, so {"ActionSite", "Other"} gives a single attribute with two values.
X509_ATTRIBUTE* MakeAttribute(const Attribute& attribute) {
    X509_ATTRIBUTE* made = X509_ATTRIBUTE_new();
    if (!made || X509_ATTRIBUTE_set1_object(made, OBJ_nid2obj(GetIntendedSiteNID())) != 1) {
        // Freeing null does nothing, so this also covers a failed allocation.
        X509_ATTRIBUTE_free(made);
        throw std::runtime_error("X509_ATTRIBUTE_set1_object");
    }
    for (const std::string& value : attribute.values) {
        if (X509_ATTRIBUTE_set1_data(made, attribute.type, value.data(),
                                     static_cast<int>(value.size())) != 1) {
            X509_ATTRIBUTE_free(made);
            throw std::runtime_error("X509_ATTRIBUTE_set1_data");
        }
    }
    return made;
}

SignerInfo MakeSignerInfo(const std::vector<Attribute>& attributes) {
    STACK_OF(X509_ATTRIBUTE)* stack = sk_X509_ATTRIBUTE_new_null();
    for (const Attribute& attribute : attributes) {
        // The stack takes over the attribute and frees it below.
        sk_X509_ATTRIBUTE_push(stack, MakeAttribute(attribute));
    }
    SignerInfo info(PKCS7_SIGNER_INFO_new());
    // The signer info gets copies of the attributes, so the stack remains ours to free. The result
    // is checked only after that, so that a failure does not leak it.
    const int set = PKCS7_set_signed_attributes(info.get(), stack);
    sk_X509_ATTRIBUTE_pop_free(stack, X509_ATTRIBUTE_free);
    if (set != 1) throw std::runtime_error("PKCS7_set_signed_attributes");
    return info;
}

class IntendedSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

TEST_F(IntendedSiteTest, NamedSiteMustMatchByteForByte) {
    enum class Outcome { Passes, NotPresent, DoesNotMatch };
    constexpr auto Required = IntendedSiteRequirement::Required;
    constexpr auto Optional = IntendedSiteRequirement::Optional;
    constexpr int Octets = V_ASN1_OCTET_STRING;
    struct Case {
        const char* name;
        std::vector<Attribute> attributes;
        IntendedSiteRequirement requirement;
        Outcome expected;
    };
    // "ActionSite " has 11 bytes against 10 and fails, as does the empty name even where the
    // attribute is optional: it is a name that differs, not an absent one. A UTF8String holding
    // the right text counts as no name, so the requirement decides. Two values or two attributes
    // fail although the first one matches.
    const Case cases[] = {
        {"same site", {{Octets, {"ActionSite"}}}, Required, Outcome::Passes},
        {"other letter case", {{Octets, {"actionsite"}}}, Optional, Outcome::DoesNotMatch},
        {"longer name", {{Octets, {"ActionSite "}}}, Required, Outcome::DoesNotMatch},
        {"empty name", {{Octets, {""}}}, Optional, Outcome::DoesNotMatch},
        {"absent, required", {}, Required, Outcome::NotPresent},
        {"absent, optional", {}, Optional, Outcome::Passes},
        {"no OCTET STRING, required",
         {{V_ASN1_UTF8STRING, {"ActionSite"}}},
         Required,
         Outcome::NotPresent},
        {"no OCTET STRING, optional",
         {{V_ASN1_UTF8STRING, {"ActionSite"}}},
         Optional,
         Outcome::Passes},
        {"second value names another site",
         {{Octets, {"ActionSite", "Other"}}},
         Optional,
         Outcome::DoesNotMatch},
        {"attribute repeated",
         {{Octets, {"ActionSite"}}, {Octets, {"ActionSite"}}},
         Optional,
         Outcome::DoesNotMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SignerInfo info = MakeSignerInfo(c.attributes);
        switch (c.expected) {
            case Outcome::Passes:
                EXPECT_NO_THROW(CheckIntendedSite(info.get(), "ActionSite", c.requirement));
                break;
            case Outcome::NotPresent:
                EXPECT_THROW(CheckIntendedSite(info.get(), "ActionSite", c.requirement),
                             IntendedSiteNotPresent);
                break;
            case Outcome::DoesNotMatch:
                EXPECT_THROW(CheckIntendedSite(info.get(), "ActionSite", c.requirement),
                             IntendedSiteDoesNotMatch);
                break;
        }
    }
}

TEST_F(IntendedSiteTest, NoSignerInfoIsAFailure) {
    // Optional is used so that the exception cannot stem from a missing required attribute.
    EXPECT_THROW(CheckIntendedSite(nullptr, "ActionSite", IntendedSiteRequirement::Optional),
                 GetCVNIntendedSiteFailed);
}

}  // namespace
