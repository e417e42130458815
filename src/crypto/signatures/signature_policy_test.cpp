/*
 * Runs PKCS7SignaturePolicy against a small certificate hierarchy made for each test.
 * RecordingPolicy stands in for a real subclass and notes the chain it was asked to authorise,
 * while VerifyError turns a chain rejection into a code that a table can compare. The tests cover
 * the validity setting, the order and contents of the chain, and the precedence of the signer info
 * check.
 */
#include "crypto/signatures/signature_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "crypto/verification/verify_errors.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::MakePKIRoot;
using testing_support::TestCertificate;

// A type of its own, so that a test can tell this refusal from a chain verification error.
class SignerInfoRefused : public DebuggableException {};

// Records what it was asked to authorise; optionally refuses every signer info first.
class RecordingPolicy : public PKCS7SignaturePolicy {
public:
    enum class SignerInfoCheck { Accept, Refuse };
    explicit RecordingPolicy(SignerInfoCheck check = SignerInfoCheck::Accept) : check_(check) {}

    // Borrowed pointers: they are good only while the chain returned by EvaluateSigner, or another
    // holder of the certificates, is alive.
    std::vector<X509*> chain;

protected:
    void CheckSignerInfo(PKCS7_SIGNER_INFO*) override {
        if (check_ == SignerInfoCheck::Refuse) throw SignerInfoRefused();
    }
    void AuthorizeSigner(const SignerAuthorization& authorization) override {
        chain.clear();
        for (int i = 0; i < sk_X509_num(authorization.chain); ++i) {
            chain.push_back(sk_X509_value(authorization.chain, i));
        }
    }

private:
    SignerInfoCheck check_;
};

// Members are initialised in declaration order, so each issuer must stand above what it issues:
// root, then authority, then the three certificates below it. The expired one ended 24 hours ago
// and the future one starts in 24 hours, a margin that small clock differences cannot cross. The
// stranger is self-signed and outside this hierarchy.
struct PolicyPKI {
    TestCertificate root = MakePKIRoot({.subject = {{"CN", "Policy Root"}},
                                        .serialNumber = 1,
                                        .role = CertificateRole::Authority});
    TestCertificate authority = IssuePKICertificate(root, {.subject = {{"CN", "Policy Authority"}},
                                                           .serialNumber = 2,
                                                           .role = CertificateRole::Authority});
    TestCertificate signer =
        IssuePKICertificate(authority, {.subject = {{"CN", "Policy Signer"}}, .serialNumber = 3});
    TestCertificate expired = IssuePKICertificate(authority, {.subject = {{"CN", "Expired"}},
                                                              .serialNumber = 4,
                                                              .notBefore = std::chrono::hours(-48),
                                                              .notAfter = std::chrono::hours(-24)});
    TestCertificate future = IssuePKICertificate(authority, {.subject = {{"CN", "Future"}},
                                                             .serialNumber = 5,
                                                             .notBefore = std::chrono::hours(24),
                                                             .notAfter = std::chrono::hours(48)});
    TestCertificate stranger = MakePKIRoot(
        {.subject = {{"CN", "Stranger"}}, .serialNumber = 6, .role = CertificateRole::Authority});
};

class SignaturePolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        // The authority is offered but not trusted; without it no path from the signers to the
        // root could be built.
        untrusted_.Push(pki_.authority.certificate.get());
    }

    // The signer info can be null because neither RecordingPolicy nor the default
    // VerifySignerChain reads it.
    SignerEntry EntryFor(const TestCertificate& signer) const {
        return {signer.certificate.get(), untrusted_.get(), nullptr};
    }

    // The verify error that refused the signer, or nullopt when it was accepted.
    static std::optional<int> VerifyError(RecordingPolicy& policy, const SignerEntry& entry) {
        try {
            static_cast<void>(policy.EvaluateSigner(entry));
            return std::nullopt;
        } catch (const X509VerifyGenericError& error) {
            // Only chain verification errors become a code; another exception type escapes and
            // fails the test.
            return error.GetCode();
        }
    }

    PolicyPKI pki_;
    AutoX509Stack untrusted_;
};

TEST_F(SignaturePolicyTest, ValidityIsForgivenOnlyWhereAskedAndSurvivesClearing) {
    enum class Forgive { No, Yes };
    enum class Clear { No, Yes };
    struct Case {
        const char* name;
        const TestCertificate& signer;
        Forgive forgive;
        Clear clear;
        std::optional<int> error;
    };
    // The first three rows set the baseline, in which both invalid periods are refused. The next
    // three lift the refusal, once with a cleared store. The last shows the limit of forgiving:
    // the stranger is within its dates but not in the store, so it still fails as self-signed.
    const std::vector<Case> cases = {
        {"valid", pki_.signer, Forgive::No, Clear::No, std::nullopt},
        {"expired", pki_.expired, Forgive::No, Clear::No, X509_V_ERR_CERT_HAS_EXPIRED},
        {"not yet valid", pki_.future, Forgive::No, Clear::No, X509_V_ERR_CERT_NOT_YET_VALID},
        {"expired, forgiven", pki_.expired, Forgive::Yes, Clear::No, std::nullopt},
        {"not yet valid, forgiven", pki_.future, Forgive::Yes, Clear::No, std::nullopt},
        {"expired, forgiven, store cleared", pki_.expired, Forgive::Yes, Clear::Yes, std::nullopt},
        {"self-signed stranger, forgiven", pki_.stranger, Forgive::Yes, Clear::No,
         X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh policy for each row, since a forgiven validity period would otherwise carry over
        // to the rows after it.
        RecordingPolicy policy;
        if (row.forgive == Forgive::Yes) policy.IgnoreValidityPeriod();
        policy.AddTrustedCertificate(pki_.root.certificate.get());
        if (row.clear == Clear::Yes) {
            // Clearing comes after IgnoreValidityPeriod, so the row passes only if the setting
            // reached the new store. The root has to be added again because clearing drops it.
            policy.ClearTrustedCertificates();
            policy.AddTrustedCertificate(pki_.root.certificate.get());
        }
        EXPECT_EQ(VerifyError(policy, EntryFor(row.signer)), row.error);
    }
}

TEST_F(SignaturePolicyTest, AuthorizesTheChainFromSignerToAnchorAndReturnsIt) {
    RecordingPolicy policy;
    policy.AddTrustedCertificate(pki_.root.certificate.get());
    // The repeat is deliberate: adding a certificate the store already holds must neither throw
    // nor lengthen the chain, which is expected to have exactly three entries.
    policy.AddTrustedCertificate(pki_.root.certificate.get());
    // Held in a variable because policy.chain borrows its certificates; discarding the result
    // could leave those pointers dangling.
    const AutoX509Stack chain = policy.EvaluateSigner(EntryFor(pki_.signer));
    const std::vector<X509*> expected = {pki_.signer.certificate.get(),
                                         pki_.authority.certificate.get(),
                                         pki_.root.certificate.get()};
    // An assertion rather than an expectation, since the loop below indexes policy.chain up to the
    // expected size.
    ASSERT_EQ(policy.chain.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // X509_cmp compares certificate contents, so the test does not depend on the chain holding
        // the same objects.
        EXPECT_EQ(X509_cmp(policy.chain[i], expected[i]), 0) << i;
        EXPECT_EQ(X509_cmp(sk_X509_value(chain.get(), static_cast<int>(i)), expected[i]), 0);
    }
}

// Both checks would refuse this signer, so the type of the exception reveals which one ran first.
TEST_F(SignaturePolicyTest, SignerInfoCheckComesBeforeTheChain) {
    RecordingPolicy policy(RecordingPolicy::SignerInfoCheck::Refuse);
    // No trusted certificate: the chain would fail too, but the signer info check speaks first.
    EXPECT_THROW(static_cast<void>(policy.EvaluateSigner(EntryFor(pki_.stranger))),
                 SignerInfoRefused);
}

}  // namespace
