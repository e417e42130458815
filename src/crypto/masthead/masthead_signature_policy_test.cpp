/*
 * Runs the policy against certificates issued on the spot and checks which chains each masthead
 * kind accepts. The fixture writes the test authority's certificates to a scratch folder and
 * points the built-in lookup there, because Configure takes its trusted roots from that lookup.
 * Two tests go through Evaluate, which hands one signer and its intermediates to the policy and
 * sorts the result into accepted, refused by the rules, or not verified. The last test sends a
 * whole signed message through the checker instead.
 */
#include "crypto/masthead/masthead_signature_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "crypto/masthead/masthead_header_set_maker.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "crypto/verification/verify_errors.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/chunked_feed.h"
#include "testing/mime_recorders.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using std::chrono::hours;
using testing_support::AuthoritySigning;
using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::NameEntries;
using testing_support::TestCertificate;

// The certificates and the header fields are both built from these three values, so they agree
// unless a case passes something else on purpose.
constexpr std::string_view kGatherURL = "http://sites.test/cgi-bin/gather?site=Patches";
constexpr std::string_view kSiteName = "Patches";
constexpr std::string_view kOrganization = "Patches Publisher Inc";

NameEntries SiteSubject(std::string_view siteName, const char* commonName = "Patches Signing") {
    // Both site values sit under the same attribute, "name", and are told apart only by their
    // prefix.
    return {{"O", std::string(kOrganization)},
            {"CN", commonName},
            {"name", "GatherURL:" + std::string(kGatherURL)},
            {"name", "Sitename:" + std::string(siteName)}};
}

// Site certificates under the shared content authority; the site certificates share one
// key, and those that issue further certificates also sign.
struct PolicyPKI {
    // Members are initialised in the order declared, and a certificate needs its issuer and key
    // ready. So authority and key come first, and an issuer stands above what it issues.
    const testing_support::TestContentAuthority& authority =
        testing_support::SharedContentAuthority();
    testing_support::TestKey key = testing_support::GenerateRSAKey();

    // The validity spans the 60 days up to notAfter. The default of 30 days gives a window from
    // -30 to +30 days; an argument of -30 days gives -90 to -30, already over.
    TestCertificate Issue(const TestCertificate& issuer, NameEntries subject, long serial,
                          hours notAfter = hours(24 * 30)) const {
        return IssuePKICertificate(issuer,
                                   {.subject = std::move(subject),
                                    .serialNumber = serial,
                                    .notBefore = notAfter - hours(24 * 60),
                                    .notAfter = notAfter,
                                    .role = CertificateRole::Authority,
                                    .authoritySigning = AuthoritySigning::Yes},
                                   key.get());
    }
    // The three registrars made here share serial 21, which is no clash because each has a
    // different issuing root.
    TestCertificate Registrar(const TestCertificate& root, const char* commonName) const {
        return IssuePKICertificate(root, {.subject = {{"O", "Registrar"}, {"CN", commonName}},
                                          .serialNumber = 21,
                                          .role = CertificateRole::Authority});
    }

    TestCertificate publisher = Issue(authority.registrar1, SiteSubject(kSiteName), 31);
    // Its subject holds only a common name, so its acceptance shows that the consumer rule does
    // not insist on the site values in the signing certificate itself.
    TestCertificate delegate = Issue(publisher, {{"CN", "Patches Delegate"}}, 32);
    TestCertificate expiredPublisher =
        Issue(authority.registrar2, SiteSubject(kSiteName), 33, hours(-24 * 30));
    // Differs from an accepted registrar name by the blank at its end. The chain still verifies,
    // so the refusal has to come from the chain rule.
    TestCertificate blankRegistrar = Registrar(authority.root1, "Site Registration ");
    TestCertificate blankPublisher = Issue(blankRegistrar, SiteSubject(kSiteName), 34);
    TestCertificate sha1Registrar = Registrar(authority.root2, "Site Registration");
    TestCertificate sha1Publisher = Issue(sha1Registrar, SiteSubject(kSiteName), 35);
    TestCertificate enterpriseSigner =
        Issue(authority.enterpriseRegistrar, SiteSubject(kSiteName), 41);
    // Carries the same site values as its issuer, which leaves the length of the chain, four with
    // the root, as the reason for refusal.
    TestCertificate enterpriseDelegate =
        Issue(enterpriseSigner, SiteSubject(kSiteName, "Patches Delegate"), 42);
    // Differs from enterpriseSigner only in the serial, so a refusal can only come from the 0.
    TestCertificate enterpriseSerialZero =
        Issue(authority.enterpriseRegistrar, SiteSubject(kSiteName), 0);
    TestCertificate enterpriseWithoutName =
        Issue(authority.enterpriseRegistrar, SiteSubject(""), 43);
    // The chain below uses the ordinary registrar and site names, but this root is not among the
    // certificates the fixture writes, so matching names alone must not be enough.
    TestCertificate strangerRoot =
        testing_support::MakePKIRoot({.subject = {{"CN", "Stranger Root"}}});
    TestCertificate strangerRegistrar = Registrar(strangerRoot, "Site Registration");
    TestCertificate strangerPublisher = Issue(strangerRegistrar, SiteSubject(kSiteName), 36);
};

const PolicyPKI& PolicyPki() {
    // Built once and shared by the tests. The first call comes from SetUp, after SetUpTestSuite
    // has initialised crypto; building it as a global would lose that order.
    static const PolicyPKI pki;
    return pki;
}

void Fill(FixedTextSlot slot, std::string_view value) {
    FixedTextReceiver receiver;
    receiver.SetTarget(slot);
    receiver.Start();
    receiver.Receive(value.data(), value.data() + value.size());
    receiver.Finish();
}

MastheadFields SiteFields(std::string_view siteName, std::string_view gatherURL = kGatherURL) {
    MastheadFields fields;
    Fill(fields.gatherURL.Slot(), gatherURL);
    Fill(fields.siteName.Slot(), siteName);
    Fill(fields.organization.Slot(), kOrganization);
    return fields;
}

class MastheadSignaturePolicyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override {
        testing_support::WriteBuiltInCertificates(program_.Path(), PolicyPki().authority);
        SetBuiltInCertificateFolder(FileLocation((program_.Path() / "Reference").string()));
    }
    // The folder is a process-wide setting, so without this, later tests would go on looking in
    // this test's directory.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    testing_support::ScratchDirectory program_;
};

enum class Outcome { Accepted, Unacceptable, Unverified };

// What a policy for the fields and flags makes of the signer's certificate offered with
// the intermediates.
Outcome Evaluate(const MastheadFields& fields, std::int32_t flags, const TestCertificate& signer,
                 const std::vector<const TestCertificate*>& intermediates) {
    // The policy keeps a pointer to the fields, not a copy. A temporary passed by the caller lives
    // until this function has returned, which is long enough.
    MastheadSignaturePolicy policy;
    policy.Configure(fields, flags);
    AutoX509Stack untrusted;
    for (const TestCertificate* certificate : intermediates) {
        untrusted.Push(certificate->certificate.get());
    }
    try {
        static_cast<void>(
            policy.EvaluateSigner({signer.certificate.get(), untrusted.get(), nullptr}));
        return Outcome::Accepted;
    } catch (const UnacceptableMastheadType&) {
        // The chain verified, but no rule of the kinds in flags took it.
        return Outcome::Unacceptable;
    } catch (const X509VerifyGenericError&) {
        return Outcome::Unverified;
    }
}

TEST_F(MastheadSignaturePolicyTest, EachKindAcceptsTheChainsOfItsRule) {
    const PolicyPKI& pki = PolicyPki();
    const MastheadFields site = SiteFields(kSiteName);
    const MastheadFields siteWithoutName = SiteFields("");
    const MastheadFields otherGatherURL = SiteFields(kSiteName, "http://sites.test/other");
    // The root is left out of both lists: it has to come from the policy's own trusted
    // certificates.
    const std::vector<const TestCertificate*> consumer = {&pki.authority.registrar1};
    const std::vector<const TestCertificate*> enterprise = {&pki.authority.enterpriseRegistrar};
    struct Case {
        const char* name;
        const MastheadFields* fields;
        std::int32_t flags;
        const TestCertificate* signer;
        std::vector<const TestCertificate*> intermediates;
        Outcome expected;
    };
    // The flags are sums of the kind bits: 6 is both action-site bits, 7 adds enterprise, 9 is
    // enterprise plus consumer and 15 is all four. With 9, an enterprise signer is first turned
    // down by the consumer rule and then accepted by the enterprise one. The expired publisher
    // passes because Configure ignores validity periods.
    const Case cases[] = {
        {"consumer publisher, flags 8", &site, 8, &pki.publisher, consumer, Outcome::Accepted},
        {"consumer delegate, chain of 4",
         &site,
         8,
         &pki.delegate,
         {&pki.publisher, &pki.authority.registrar1},
         Outcome::Accepted},
        {"expired consumer publisher",
         &site,
         8,
         &pki.expiredPublisher,
         {&pki.authority.registrar2},
         Outcome::Accepted},
        {"consumer chain under the SHA-1 root",
         &site,
         8,
         &pki.sha1Publisher,
         {&pki.sha1Registrar},
         Outcome::Accepted},
        {"registrar named with a trailing blank",
         &site,
         8,
         &pki.blankPublisher,
         {&pki.blankRegistrar},
         Outcome::Unacceptable},
        {"consumer publisher of another gather URL", &otherGatherURL, 8, &pki.publisher, consumer,
         Outcome::Unacceptable},
        {"consumer chain, enterprise kind", &site, 1, &pki.publisher, consumer,
         Outcome::Unacceptable},
        {"consumer chain, action-site kinds", &site, 6, &pki.publisher, consumer,
         Outcome::Unacceptable},
        {"enterprise signer, flags 1", &site, 1, &pki.enterpriseSigner, enterprise,
         Outcome::Accepted},
        {"enterprise signer, flags 9", &site, 9, &pki.enterpriseSigner, enterprise,
         Outcome::Accepted},
        {"enterprise signer, flags 2", &site, 2, &pki.enterpriseSigner, enterprise,
         Outcome::Accepted},
        {"enterprise signer, flags 4", &site, 4, &pki.enterpriseSigner, enterprise,
         Outcome::Accepted},
        {"enterprise signer, flags 8", &site, 8, &pki.enterpriseSigner, enterprise,
         Outcome::Unacceptable},
        {"enterprise signer, no kind", &site, 0, &pki.enterpriseSigner, enterprise,
         Outcome::Unacceptable},
        {"enterprise site without a name", &siteWithoutName, 1, &pki.enterpriseWithoutName,
         enterprise, Outcome::Unacceptable},
        {"action site without a name", &siteWithoutName, 6, &pki.enterpriseWithoutName, enterprise,
         Outcome::Unacceptable},
        {"enterprise signer of serial 0", &site, 1, &pki.enterpriseSerialZero, enterprise,
         Outcome::Unacceptable},
        {"enterprise chain of 4",
         &site,
         7,
         &pki.enterpriseDelegate,
         {&pki.enterpriseSigner, &pki.authority.enterpriseRegistrar},
         Outcome::Unacceptable},
        {"publisher under a stranger's root",
         &site,
         15,
         &pki.strangerPublisher,
         {&pki.strangerRegistrar},
         Outcome::Unverified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Evaluate(*c.fields, c.flags, *c.signer, c.intermediates), c.expected);
    }
}

TEST_F(MastheadSignaturePolicyTest, WithoutDeployedRootsNothingVerifies) {
    const testing_support::ScratchDirectory empty;
    // Replaces the folder chosen in SetUp. Without root files TrustIfDeployed adds nothing, so a
    // chain that is accepted elsewhere has no trusted end here, even with every kind allowed.
    SetBuiltInCertificateFolder(FileLocation(empty.Path().string()));
    EXPECT_EQ(Evaluate(SiteFields(kSiteName), 15, PolicyPki().publisher,
                       {&PolicyPki().authority.registrar1}),
              Outcome::Unverified);
}

TEST_F(MastheadSignaturePolicyTest, SignedMessageIsAuthorizedOnlyForItsKind) {
    const PolicyPKI& pki = PolicyPki();
    // Nothing below supplies the registrar separately, so the chain can be built only if the
    // message carries it.
    const std::string message = testing_support::SignTestMessage(
        "Content-Type: text/plain\r\n\r\nmasthead body\r\n", pki.publisher,
        {pki.authority.registrar1.certificate.get()});
    const MastheadFields fields = SiteFields(kSiteName);
    struct Case {
        std::int32_t flags;
        std::string refusal;  // empty when accepted
    };
    // The second row allows every kind but the consumer one. Its text names the outer exception
    // and, in parentheses, the policy's own refusal of the signer.
    const Case cases[] = {
        {8, ""},
        {kEnterpriseSiteMasthead | kActionSiteMastheadFlags,
         "class NoAuthorizedSignature (class UnacceptableMastheadType)"},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE("flags " + std::to_string(c.flags) + ", chunk " +
                         std::to_string(chunkSize));
            SignatureChecker checker;
            testing_support::LineBytes content;
            SignedMessageMaker maker;
            maker.Initialize(content, checker);
            MessageMaker messages(maker);
            LineMaker lines(messages);
            testing_support::FeedInChunks(lines, message, chunkSize);
            MastheadSignaturePolicy policy;
            // The whole message has to be read before this, since the checker gets its signatures
            // and their content from the stream.
            checker.Authorize(policy.Configure(fields, c.flags));
            try {
                checker.RequireAuthorizedSignature();
                // Reached only if nothing was thrown, so a row that expects a refusal fails here.
                EXPECT_EQ(c.refusal, "");
                // Publisher, registrar and root.
                EXPECT_EQ(checker.AuthorizedChains().at(0).Count(), 3);
            } catch (const NoAuthorizedSignature& refusal) {
                EXPECT_EQ(refusal.what(), c.refusal);
            }
        }
    }
}

}  // namespace
