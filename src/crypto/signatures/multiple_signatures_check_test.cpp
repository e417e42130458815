/*
 * Exercises the binding between sibling signer infos, first through a whole SignatureChecker run
 * and then by calling CheckMultipleSignatures directly. Signatures are built with two digests over
 * one content and then damaged by removing, exchanging or altering a signer info, or by adding an
 * attribute. The checker run is judged by the count of verified signers and the text of the
 * refusal, the direct calls by the exception itself. Signer infos are addressed by index, so the
 * tests rely on the builder keeping the order of the digest list.
 */
#include "crypto/signatures/multiple_signatures_check.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/signatures/detached_signature_builder.h"
#include "crypto/signatures/multiple_signatures_value.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "testing/signed_message_fixture.h"

namespace {

using testing_support::SharedSigningTestPKI;

constexpr std::string_view kDoublySignedContent = "Content-Type: text/plain\r\n\r\nsigned text\r\n";

// A signature of the content with the SHA-1 signer info first and the SHA-256 one second.
AutoPKCS7 SignBoth(std::string_view intendedSite) {
    const auto& pki = SharedSigningTestPKI();
    AutoX509Stack authority;
    authority.Push(pki.authority.certificate.get());
    return BuildDetachedSignature(
        kDoublySignedContent, {{pki.signer.certificate.get(), {NID_sha1, NID_sha256}}},
        pki.signer.key.get(), authority.get(), intendedSite, SignerCertificates::Include);
}

STACK_OF(PKCS7_SIGNER_INFO) * SignerInfos(const AutoPKCS7& signature) {
    return PKCS7_get_signer_info(signature.get());
}

// Puts the other signature's signer info at the index in place of this one's (a signer
// info of the same key over the same content, but with other attributes).
void Swap(const AutoPKCS7& signature, const AutoPKCS7& other, int index) {
    PKCS7_SIGNER_INFO* moved = sk_PKCS7_SIGNER_INFO_value(SignerInfos(other), index);
    PKCS7_SIGNER_INFO* replaced = sk_PKCS7_SIGNER_INFO_value(SignerInfos(signature), index);
    // The stacks exchange pointers, so each signer info still sits in exactly one stack and is
    // freed once, with the signature that now holds it.
    sk_PKCS7_SIGNER_INFO_set(SignerInfos(other), index, replaced);
    sk_PKCS7_SIGNER_INFO_set(SignerInfos(signature), index, moved);
}

// Replaces the value of the signer info's intended-site attribute.
void ChangeIntendedSite(const AutoPKCS7& signature, int index) {
    PKCS7_SIGNER_INFO* info = sk_PKCS7_SIGNER_INFO_value(SignerInfos(signature), index);
    ASN1_OCTET_STRING* site = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(site, reinterpret_cast<const unsigned char*>("othersite"), 9);
    // The attribute set replaces a value already there for this NID, and on success the signer
    // info owns the string. The signature value is not made again, so it no longer fits the signed
    // attributes.
    ASSERT_EQ(PKCS7_add_signed_attribute(info, GetIntendedSiteNID(), V_ASN1_OCTET_STRING, site), 1);
}

class MultipleSignaturesCheckTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    // Verifies the signature against the content; the refusal's what(), or "" when a
    // signer was authorised.
    std::string Verify(AutoPKCS7 signature) {
        SignatureChecker checker;
        checker.AddSignature(std::move(signature));
        DigestChain digests;
        digests.SetAlgorithms({NID_sha1, NID_sha256});
        ReceiveAllData(digests, kDoublySignedContent);
        checker.VerifyAll(digests);
        // Read before the policy runs, so the count tells how many signer infos passed
        // verification, whatever authorization then does with them.
        verifiedSigners_ = checker.VerifiedSigners().size();
        Accepting policy;
        policy.AddTrustedCertificate(SharedSigningTestPKI().root.certificate.get());
        checker.Authorize(policy);
        // Just the final demand is guarded: an exception from an earlier step leaves Verify and
        // fails the test instead of passing for a refusal.
        try {
            checker.RequireAuthorizedSignature();
            return "";
        } catch (const DebuggableException& refusal) {
            return refusal.what();
        }
    }

    class Accepting : public PKCS7SignaturePolicy {
    protected:
        // Returning without a throw lets the signer through, so this override adds no refusal of
        // its own.
        void AuthorizeSigner(const SignerAuthorization&) override {}
    };

    std::size_t verifiedSigners_ = 0;
};

TEST_F(MultipleSignaturesCheckTest, ASignerInfoStandsOnlyWithTheSiblingItWasSignedWith) {
    struct Case {
        const char* name;
        std::function<void(const AutoPKCS7&)> damage;
        // Damage to one signer info brings this to 0 because the two bind each other. After the
        // exchange at index 1, the SHA-1 one holds a hash of attributes for actionsite but finds a
        // sibling for othersite, and the newcomer holds the hash of a SHA-1 sibling that stayed
        // behind.
        std::size_t verifiedSigners;
        // Empty for an accepted signature, else what the refusal's what() holds.
        std::string refusal;
    };
    // In the two rows with altered attributes one signer info fails its own signature and the
    // other fails the binding; the expected text is that of the one at index 1, which is checked
    // later.
    const std::vector<Case> cases = {
        {"intact", [](const AutoPKCS7&) {}, 2, ""},
        {"SHA-256 sibling removed",
         [](const AutoPKCS7& signature) {
             // The SHA-256 signer info is the last of the two, so pop takes it off. The stack
             // gives up ownership with it, hence the free.
             PKCS7_SIGNER_INFO_free(sk_PKCS7_SIGNER_INFO_pop(SignerInfos(signature)));
         },
         0, "class NoAuthorizedSignature (class VerifyMultiSignaturesFailed)"},
        {"SHA-256 sibling of a signature for another site",
         [](const AutoPKCS7& signature) { Swap(signature, SignBoth("othersite"), 1); }, 0,
         "class NoAuthorizedSignature (class VerifyMultiSignaturesFailed)"},
        {"SHA-1 sibling of a signature for another site",
         [](const AutoPKCS7& signature) { Swap(signature, SignBoth("othersite"), 0); }, 0,
         "class NoAuthorizedSignature (class VerifyMultiSignaturesFailed)"},
        // The altered signer info fails its own signature first; its sibling, checked
        // after it, no longer finds the attributes it was bound to.
        {"SHA-1 sibling's attributes altered",
         [](const AutoPKCS7& signature) { ChangeIntendedSite(signature, 0); }, 0,
         "class NoAuthorizedSignature (class VerifyMultiSignaturesFailed)"},
        {"SHA-256 sibling's attributes altered",
         [](const AutoPKCS7& signature) { ChangeIntendedSite(signature, 1); }, 0,
         "PKCS7SignatureVerifyFailed"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, as the damage changes the signature in place.
        AutoPKCS7 signature = SignBoth("actionsite");
        row.damage(signature);
        const std::string refusal = Verify(std::move(signature));
        EXPECT_EQ(verifiedSigners_, row.verifiedSigners);
        if (row.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(row.refusal), std::string::npos) << refusal;
        }
        // Failed verifications can leave entries in OpenSSL's error queue, which belongs to the
        // thread and would otherwise carry over into the next row.
        ERR_clear_error();
    }
}

TEST_F(MultipleSignaturesCheckTest, AttributesForOtherBodyDigestsAreNotHeldToASibling) {
    // SHA-384 signer infos are outside the acceptable body digests: the SHA-256 signer
    // info's attribute for its SHA-384 sibling is skipped, and so is a missing sibling.
    const auto& pki = SharedSigningTestPKI();
    AutoPKCS7 signature = BuildDetachedSignature(
        kDoublySignedContent, {{pki.signer.certificate.get(), {NID_sha256, NID_sha384}}},
        pki.signer.key.get(), nullptr, "", SignerCertificates::Include);
    // Takes off the SHA-384 signer info at the end, leaving the SHA-256 one at index 0 with an
    // attribute that names a sibling no longer there.
    PKCS7_SIGNER_INFO_free(sk_PKCS7_SIGNER_INFO_pop(SignerInfos(signature)));
    PKCS7_SIGNER_INFO* sha256 = sk_PKCS7_SIGNER_INFO_value(SignerInfos(signature), 0);
    STACK_OF(X509)* certificates = signature.get()->d.sign->cert;
    EXPECT_NO_THROW(
        CheckMultipleSignatures(signature.get(), sha256, certificates, {NID_sha1, NID_sha256}));
    // The same call with SHA-384 added to the set now throws, which shows that the attribute is
    // present and that the call before passed by skipping it.
    EXPECT_THROW(CheckMultipleSignatures(signature.get(), sha256, certificates,
                                         {NID_sha1, NID_sha256, NID_sha384}),
                 VerifyMultiSignaturesFailed);
}

TEST_F(MultipleSignaturesCheckTest, AnUndecodableAttributeRefusesTheSigner) {
    AutoPKCS7 signature = SignBoth("");
    PKCS7_SIGNER_INFO* sha1 = sk_PKCS7_SIGNER_INFO_value(SignerInfos(signature), 0);
    // An empty SEQUENCE: the outer element reads well, but no bytes are left for the first
    // algorithm. The explicit size of 2 keeps the zero byte in the string.
    AutoX509Attribute garbage =
        MakeOctetStringAttribute(GetMultipleSignaturesNID(), std::string("\x30\x00", 2));
    // The new attribute goes behind those already there, so the genuine one is checked first and
    // passes, its sibling being untouched.
    ASSERT_GT(sk_X509_ATTRIBUTE_push(sha1->auth_attr, garbage.get()), 0);
    // The stack owns the attribute once the push has succeeded; without the release it would be
    // freed twice.
    static_cast<void>(garbage.release());
    EXPECT_THROW(CheckMultipleSignatures(signature.get(), sha1, signature.get()->d.sign->cert,
                                         {NID_sha1, NID_sha256}),
                 DeserializePKCS7MultipleSignaturesAttributeFailed);
}

}  // namespace
