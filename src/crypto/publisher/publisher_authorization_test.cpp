/*
 * Tests the position functions, the comparison of two publishers and the authorisation built on
 * both. A small PKI is shared by the tests, and chains are put together by hand from its
 * certificates. The other side of the comparison is real: AuthorizeSignatureOf signs a message,
 * feeds it through the MIME parser into a checker and authorises it, so the checker holds a chain
 * as it would after reading a masthead. The last test carries a refusal from one thread to
 * another.
 */
#include "crypto/publisher/publisher_authorization.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "crypto/publisher/chain_positions.h"
#include "crypto/signatures/accepting_policy_test_support.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/chunked_feed.h"
#include "testing/mime_recorders.h"
#include "testing/test_pki.h"

namespace {

using testing_support::AuthoritySigning;
using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::MakePKIRoot;
using testing_support::NameEntries;
using testing_support::TestCertificate;

// A chain in verification order from its certificates, signer first.
AutoX509Stack ChainOf(const std::vector<const TestCertificate*>& certificates) {
    // The stack holds the very certificates pushed, not copies, which the pointer comparisons in
    // the position test rely on.
    AutoX509Stack chain;
    for (const TestCertificate* certificate : certificates) {
        chain.Push(certificate->certificate.get());
    }
    return chain;
}

using signatures_testing::AcceptingPolicy;

// A root with a registrar under it, two publishers under the registrar, and a delegate
// of the first publisher with one further certificate under it. The authorities also
// sign, so that each can sign a masthead of its own.
struct PublisherPKI {
    // Each certificate is issued by one declared above it, so the order of these members must
    // follow the chain from the root down.
    TestCertificate root = MakePKIRoot({.subject = {{"CN", "Publishing Root"}}});
    TestCertificate registrar =
        IssuePKICertificate(root, {.subject = {{"CN", "Site Registration"}},
                                   .serialNumber = 2,
                                   .role = CertificateRole::Authority,
                                   .authoritySigning = AuthoritySigning::Yes});
    TestCertificate publisher =
        IssuePKICertificate(registrar, {.subject = {{"CN", "Publisher"}},
                                        .serialNumber = 3,
                                        .role = CertificateRole::Authority,
                                        .authoritySigning = AuthoritySigning::Yes});
    // Shares the registrar with the first publisher but has its own serial number, so a common
    // registrar alone must not make the two the same publisher.
    TestCertificate otherPublisher =
        IssuePKICertificate(registrar, {.subject = {{"CN", "Other Publisher"}},
                                        .serialNumber = 4,
                                        .role = CertificateRole::Authority,
                                        .authoritySigning = AuthoritySigning::Yes});
    TestCertificate delegate =
        IssuePKICertificate(publisher, {.subject = {{"CN", "Delegate"}},
                                        .serialNumber = 5,
                                        .role = CertificateRole::Authority,
                                        .authoritySigning = AuthoritySigning::Yes});
    // Exists to make a chain of five: sub-delegate, delegate, publisher, registrar, root.
    TestCertificate subDelegate =
        IssuePKICertificate(delegate, {.subject = {{"CN", "Sub-delegate"}}, .serialNumber = 6});
};

const PublisherPKI& Pki() {
    // Built on the first call, which comes from a running test and so after SetUpTestSuite has
    // started the crypto library. An object at namespace scope would be built before that.
    static const PublisherPKI pki;
    return pki;
}

class PublisherAuthorizationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // Makes the checker hold the authorised chain of a message signed by the signer.
    void AuthorizeSignatureOf(const TestCertificate& signer, const std::vector<X509*>& carried) {
        const std::string message = testing_support::SignTestMessage(
            "Content-Type: text/plain\r\n\r\nsite masthead\r\n", signer, carried);
        testing_support::LineBytes content;
        SignedMessageMaker maker;
        // The stages are connected from the back: lines go to messages, messages to maker, and
        // maker passes the content on and gives the signature to checker_. Each stage refers to
        // the one made before it, so the order of these declarations matters.
        maker.Initialize(content, checker_);
        MessageMaker messages(maker);
        LineMaker lines(messages);
        testing_support::FeedInChunks(lines, message, testing_support::kWholeInput);
        AcceptingPolicy policy;
        // Only the root is trusted here, so the certificates between signer and root have to come
        // with the message in carried.
        policy.AddTrustedCertificate(Pki().root.certificate.get());
        checker_.Authorize(policy);
        // Makes a failed setup show here, so that a later refusal is not mistaken for the result
        // under test.
        checker_.RequireAuthorizedSignature();
    }

    // Each test runs on a new fixture object and so starts with a checker that has no authorised
    // chains.
    SignatureChecker checker_;
};

TEST_F(PublisherAuthorizationTest, ChainPositionsCountFromTheTrustAnchor) {
    const PublisherPKI& pki = Pki();
    // With five certificates the root is at index 4, the registrar at 3 and the publisher at 2;
    // the two below the publisher do not shift the count from the end.
    const AutoX509Stack five =
        ChainOf({&pki.subDelegate, &pki.delegate, &pki.publisher, &pki.registrar, &pki.root});
    EXPECT_EQ(GetLastCertificate(five.get()), pki.root.certificate.get());
    EXPECT_EQ(GetSecondToLastCertificate(five.get()), pki.registrar.certificate.get());
    EXPECT_EQ(GetThirdToLastCertificate(five.get()), pki.publisher.certificate.get());

    const AutoX509Stack two = ChainOf({&pki.registrar, &pki.root});
    EXPECT_EQ(GetSecondToLastCertificate(two.get()), pki.registrar.certificate.get());
    // 2 - 3 = -1 lies before the start, so the answer is null and not the first certificate.
    EXPECT_EQ(GetThirdToLastCertificate(two.get()), nullptr);
    EXPECT_EQ(GetLastCertificate(AutoX509Stack().get()), nullptr);
    // OpenSSL counts a null stack as -1, which gives index -2 and so null.
    EXPECT_EQ(GetLastCertificate(nullptr), nullptr);
}

TEST_F(PublisherAuthorizationTest, SamePublisherIsOneCertificateOrOneSerialKeyAndGatherURL) {
    const TestCertificate& issuer = Pki().registrar;
    const testing_support::TestKey key = testing_support::GenerateRSAKey();
    // Varies one property at a time under a single issuer. A null subjectKey gives the certificate
    // a key of its own instead of the shared one.
    auto issue = [&issuer](const char* name, long serial, const char* gatherURL,
                           EVP_PKEY* subjectKey) {
        NameEntries subject{{"CN", name}};
        // An empty URL leaves the attribute out altogether, instead of adding "GatherURL:" with
        // nothing after it.
        if (*gatherURL) subject.push_back({"name", std::string("GatherURL:") + gatherURL});
        return IssuePKICertificate(issuer, {.subject = subject, .serialNumber = serial},
                                   subjectKey);
    };
    const TestCertificate first = issue("First", 7, "http://a.test/", key.get());
    // Only the common name differs, so X509_cmp finds two certificates and the serial, key and URL
    // have to decide.
    const TestCertificate renamed = issue("Renamed", 7, "http://a.test/", key.get());
    const TestCertificate otherURL = issue("Other URL", 7, "http://b.test/", key.get());
    const TestCertificate urlCase = issue("URL case", 7, "http://A.test/", key.get());
    const TestCertificate noURL = issue("No URL", 7, "", key.get());
    const TestCertificate alsoNoURL = issue("Also no URL", 7, "", key.get());
    const TestCertificate otherSerial = issue("Other serial", 8, "http://a.test/", key.get());
    const TestCertificate otherKey = issue("Other key", 7, "http://a.test/", nullptr);
    struct Case {
        const char* name;
        X509* a;
        X509* b;
        bool same;
    };
    const Case cases[] = {
        {"one certificate", first.certificate.get(), first.certificate.get(), true},
        {"serial, key and URL equal", first.certificate.get(), renamed.certificate.get(), true},
        {"both without URL", noURL.certificate.get(), alsoNoURL.certificate.get(), true},
        {"other URL", first.certificate.get(), otherURL.certificate.get(), false},
        {"URL in other letter case", first.certificate.get(), urlCase.certificate.get(), false},
        {"one without URL", first.certificate.get(), noURL.certificate.get(), false},
        {"other serial", first.certificate.get(), otherSerial.certificate.get(), false},
        {"other key", first.certificate.get(), otherKey.certificate.get(), false},
        {"null", first.certificate.get(), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSamePublisher(c.a, c.b), c.same);
        // The order of the two arguments must not matter, including which of them is null.
        EXPECT_EQ(IsSamePublisher(c.b, c.a), c.same);
    }
}

TEST_F(PublisherAuthorizationTest, SignerMustShareThePublisherOfAnAuthorizedChain) {
    const PublisherPKI& pki = Pki();
    struct Case {
        const char* name;
        std::vector<const TestCertificate*> chain;
        bool authorized;
    };
    // In the chain of four the publisher is at index 1, in the chain of three at index 0. The
    // chain of five ends in the same three certificates and is refused for its length alone. The
    // chain of two has no third certificate from the end.
    const Case cases[] = {
        {"the publisher itself", {&pki.publisher, &pki.registrar, &pki.root}, true},
        {"under the publisher", {&pki.delegate, &pki.publisher, &pki.registrar, &pki.root}, true},
        {"another publisher", {&pki.otherPublisher, &pki.registrar, &pki.root}, false},
        {"five certificates",
         {&pki.subDelegate, &pki.delegate, &pki.publisher, &pki.registrar, &pki.root},
         false},
        {"two certificates", {&pki.registrar, &pki.root}, false},
    };
    // Signed by the publisher's delegate, the masthead's publisher is the one above it.
    AuthorizeSignatureOf(pki.delegate,
                         {pki.publisher.certificate.get(), pki.registrar.certificate.get()});
    // The one chain is delegate, publisher, registrar, root, so index 4 - 3 = 1 is the publisher
    // that the cases are matched against.
    ASSERT_EQ(checker_.AuthorizedChains().size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoX509Stack chain = ChainOf(c.chain);
        EXPECT_EQ(IsAuthorizedPublisher(checker_, chain.get()), c.authorized);
        // The throwing form is checked along with the plain one, so the two cannot drift apart.
        if (c.authorized) {
            EXPECT_NO_THROW(RequireAuthorizedPublisher(checker_, chain.get()));
        } else {
            EXPECT_THROW(RequireAuthorizedPublisher(checker_, chain.get()),
                         CertificateNotAuthorizedToPublish);
        }
    }
}

TEST_F(PublisherAuthorizationTest, ShortAuthorizedChainsAndEmptyCheckersAuthorizeNobody) {
    const PublisherPKI& pki = Pki();
    const AutoX509Stack chain = ChainOf({&pki.publisher, &pki.registrar, &pki.root});
    // Nothing has been authorised yet, so there is no chain to compare with, although this chain
    // has a valid length.
    EXPECT_FALSE(IsAuthorizedPublisher(checker_, chain.get()));
    // A masthead signed by the registrar has no publisher certificate to match.
    AuthorizeSignatureOf(pki.registrar, {});
    // That authorised chain is registrar and root only. With fewer than three certificates it is
    // skipped, so the checker holds a chain and still authorises nobody.
    EXPECT_FALSE(IsAuthorizedPublisher(checker_, chain.get()));
}

TEST_F(PublisherAuthorizationTest, RefusalKeepsItsTypeAcrossThreads) {
    // checker_ has no authorised chains in this test, so the check in the worker is bound to
    // refuse.
    const AutoX509Stack chain = ChainOf({&Pki().publisher, &Pki().registrar, &Pki().root});
    CaughtExceptionSlot slot;
    std::thread worker([&] {
        try {
            RequireAuthorizedPublisher(checker_, chain.get());
            // Reached only if nothing was thrown; the slot then has nothing to rethrow and the
            // expectation below fails.
            slot.Clear();
        } catch (...) {
            // The exception has to be caught inside the worker, since one that leaves a thread's
            // function ends the program.
            slot.CaptureCurrent();
        }
    });
    // The slot may be read only once the worker has finished writing it.
    worker.join();
    EXPECT_THROW(slot.RethrowIfFailed(), CertificateNotAuthorizedToPublish);
}

}  // namespace
