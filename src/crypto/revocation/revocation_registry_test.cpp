/*
 * Drives the registry through its public calls only, with certificates and CRLs made in memory.
 * Deliver wraps CRLs in a signed message and hands it to AddCRLsFromSignedData; Check then turns
 * the result of CheckChainNotRevoked into an Outcome that tables can compare. The certificates are
 * made once for the suite and only read afterwards, while each test or table case builds a
 * registry of its own, because a held list would influence the cases after it. The last tests
 * cover carried lists, whose effect depends on a policy object, and checks that run while lists
 * are being delivered on other threads.
 */
#include "crypto/revocation/revocation_registry.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/revocation/crl_extensions_test_support.h"
#include "crypto/revocation/revocation_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/threads/caught_exception.h"
#include "testing/test_crls.h"

namespace {

using testing_support::CertificateRole;
using testing_support::Criticality;
using testing_support::CRLBodyDER;
using testing_support::CRLKeyIdentifier;
using testing_support::CRLRequest;
using testing_support::IssueTestCertificate;
using testing_support::MakeSignedDataCarrying;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::RawExtension;
using testing_support::ReasonCodeExtension;
using testing_support::TestCertificate;
using testing_support::TestCRL;
using testing_support::TestPKCS7;

// The tests list certificates by these serials, so a request and the certificate it means must use
// the same constant. 0x51 is issued twice, by the registrar and by the other registrar: a lookup
// that went by serial alone would revoke both leaves, and the expectations for the other chain
// would catch it.
constexpr long kRegistrarSerial = 0x20;
constexpr long kLeafSerial = 0x51;
constexpr long kSecondLeafSerial = 0x52;

using revocation_testing::kIndirectDistributionPoint;
using revocation_testing::kUnknownCritical;

// The three ways CheckChainNotRevoked can end, as values: a normal return, CertificateRevoked and
// RevocationStatusUnknown.
enum class Outcome { Passes, Revoked, Unknown };

// Gives the table tests words to compare, so that a failed EXPECT_STREQ prints "revoked" against
// "unknown" and not two numbers.
const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Passes:
            return "passes";
        case Outcome::Revoked:
            return "revoked";
        case Outcome::Unknown:
            return "unknown";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new Outcome is not handled.
    return "?";
}

// root -> registrar -> leaf and secondLeaf; root -> otherRegistrar -> otherLeaf (with the
// leaf's serial); an impostor under the registrar's name with a key of its own.
struct RegistryPKI {
    // Members are initialised in the order of their declaration and later ones use earlier ones as
    // issuers, so the root has to stay above the registrars and the registrars above their leaves.
    TestCertificate root = MakeTestAuthority({.commonName = "Registry Root"});
    TestCertificate registrar = IssueTestCertificate(root, {.commonName = "Registrar",
                                                            .serialNumber = kRegistrarSerial,
                                                            .role = CertificateRole::Authority});
    TestCertificate otherRegistrar =
        IssueTestCertificate(root, {.commonName = "Other Registrar",
                                    .serialNumber = 0x21,
                                    .role = CertificateRole::Authority});
    TestCertificate leaf =
        IssueTestCertificate(registrar, {.commonName = "leaf", .serialNumber = kLeafSerial});
    TestCertificate secondLeaf = IssueTestCertificate(
        registrar, {.commonName = "second leaf", .serialNumber = kSecondLeafSerial});
    TestCertificate otherLeaf = IssueTestCertificate(
        otherRegistrar, {.commonName = "other leaf", .serialNumber = kLeafSerial});
    // Has the registrar's common name but not its key, which separates a match by signature from a
    // match by issuer name.
    TestCertificate impostor = MakeTestAuthority({.commonName = "Registrar"});
};

// Holds the shared certificates and the helpers. No registry is kept here, so a test starts
// without any held lists.
class RevocationRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to come before RegistryPKI, whose member initialisers already create keys and
        // certificates; the registry's constructor also throws when OpenSSL is not initialised.
        InitializeCrypto(CryptoMode::Normal);
        pki_ = new RegistryPKI();
    }
    static void TearDownTestSuite() { delete pki_; }
    // OpenSSL's error queue belongs to the thread and outlives a test, so an error left by an
    // earlier test would otherwise fail a later check that the queue is empty.
    void SetUp() override { ERR_clear_error(); }

    // Keeps the order of the arguments, which must run from the leaf to the root because the
    // registry takes the next certificate as the issuer of the one before it.
    static AutoX509Stack Chain(const std::vector<const TestCertificate*>& certificates) {
        AutoX509Stack chain;
        for (const TestCertificate* certificate : certificates) {
            chain.Push(certificate->certificate.get());
        }
        return chain;
    }
    static AutoX509Stack LeafChain() { return Chain({&pki_->leaf, &pki_->registrar, &pki_->root}); }
    static AutoX509Stack SecondLeafChain() {
        return Chain({&pki_->secondLeaf, &pki_->registrar, &pki_->root});
    }
    static AutoX509Stack OtherLeafChain() {
        return Chain({&pki_->otherLeaf, &pki_->otherRegistrar, &pki_->root});
    }

    // One message carrying the CRLs and the certificates that may have signed them.
    static void Deliver(RevocationRegistry& registry, const std::vector<X509_CRL*>& crls,
                        const std::vector<X509*>& messageCertificates) {
        // The certificates go in twice, inside the message and as the separate argument. The
        // argument is what the registry searches for a CRL's signer, next to the CRL's own
        // supporting certificates, so leaving a certificate out of messageCertificates makes it
        // unknown in both places.
        TestPKCS7 message = MakeSignedDataCarrying(crls, messageCertificates);
        AutoX509Stack certificates;
        for (X509* certificate : messageCertificates) certificates.Push(certificate);
        registry.AddCRLsFromSignedData(message.get(), certificates.get());
    }

    // Only the two refusals become outcomes. An exception of another type passes through, which
    // fails the test on the main thread and ends the process on a thread started by a test.
    static Outcome Check(RevocationRegistry& registry, STACK_OF(X509) * chain) {
        try {
            registry.CheckChainNotRevoked(chain);
            return Outcome::Passes;
        } catch (const CertificateRevoked&) {
            return Outcome::Revoked;
        } catch (const RevocationStatusUnknown&) {
            return Outcome::Unknown;
        }
    }

    // A pointer, because a static object would be built before main and therefore before
    // InitializeCrypto has run.
    static RegistryPKI* pki_;
};

RegistryPKI* RevocationRegistryTest::pki_ = nullptr;

// A chain of one has no link from a subject to an issuer, so no list can apply to it, however
// damning the held lists are.
TEST_F(RevocationRegistryTest, ChainOfOneIsNeverRevoked) {
    RevocationRegistry registry;
    // The unknown critical extension makes this list unusable. If a lone root were checked as its
    // own subject, the answer would be Unknown and not Passes.
    TestCRL rootList = MakeTestCRL(
        pki_->root, {.revoked = {{1}, {kRegistrarSerial}}, .extensions = {kUnknownCritical}});
    // Shows in the last check that a definite revocation outweighs an unusable list: for the
    // registrar the root's list can only answer Unknown, yet this list names the leaf, so the full
    // chain counts as revoked.
    TestCRL registrarList = MakeTestCRL(pki_->registrar, {.revoked = {{kLeafSerial}}});
    Deliver(registry, {rootList.get(), registrarList.get()},
            {pki_->root.certificate.get(), pki_->registrar.certificate.get()});

    // Covers a certificate from each level, the registrar and the leaf being ones that the held
    // lists do name by serial.
    for (const TestCertificate* alone : {&pki_->root, &pki_->registrar, &pki_->leaf}) {
        AutoX509Stack chain = Chain({alone});
        EXPECT_EQ(Check(registry, chain.get()), Outcome::Passes);
    }
    // A null chain has no links either and is answered with false, not with an exception.
    EXPECT_FALSE(registry.IsChainRevoked(nullptr));
    // The same registry does govern the longer chains.
    EXPECT_EQ(Check(registry, LeafChain().get()), Outcome::Revoked);
}

// Delivers one list per case to an empty registry and checks two chains that share only the root,
// so a case shows both whom a list governs and whom it leaves alone.
TEST_F(RevocationRegistryTest, ListedLinksAndTheListsThatGovernThem) {
    X509* registrar = pki_->registrar.certificate.get();
    // Sending this certificate along gets the impostor's list past the search for a signer. The
    // list is then held, and what keeps it from revoking the leaf is that the registrar's key does
    // not verify its signature.
    X509* impostor = pki_->impostor.certificate.get();
    struct Case {
        const char* name;
        const TestCertificate* signer;
        CRLRequest request;
        // An empty vector leaves only the supporting certificates inside the CRL to identify its
        // signer; when these are missing too, the list is ignored.
        std::vector<X509*> messageCertificates;
        Outcome leafChain;
        // The other leaf has the same serial as the leaf, so Passes here proves that a registrar's
        // list stays with the registrar's own certificates.
        Outcome otherLeafChain;
    };
    // A list of the root is consulted for the link from an intermediate to the root. Listing 0x20
    // revokes the registrar and with it the leaf's chain, while the other registrar has 0x21 and
    // its chain passes. An unusable list of the root answers Unknown for both intermediates, so
    // neither chain passes.
    const Case cases[] = {
        {"listed, with a key identifier",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}},
         {registrar},
         Outcome::Revoked,
         Outcome::Passes},
        {"listed, without a key identifier",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}, .keyIdentifier = CRLKeyIdentifier::None},
         {registrar},
         Outcome::Revoked,
         Outcome::Passes},
        {"signer known from the supporting certificates only",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}, .supportingCertificates = {registrar}},
         {},
         Outcome::Revoked,
         Outcome::Passes},
        {"no signer in the message",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}},
         {},
         Outcome::Passes,
         Outcome::Passes},
        {"unknown key under the issuer's name",
         &pki_->impostor,
         {.revoked = {{kLeafSerial}}},
         {registrar},
         Outcome::Passes,
         Outcome::Passes},
        {"unknown key that brings its own certificate",
         &pki_->impostor,
         {.revoked = {{kLeafSerial}}, .supportingCertificates = {impostor}},
         {impostor},
         Outcome::Passes,
         Outcome::Passes},
        {"another serial",
         &pki_->registrar,
         {.revoked = {{kSecondLeafSerial}}},
         {registrar},
         Outcome::Passes,
         Outcome::Passes},
        {"issuing distribution point",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}, .extensions = {kIndirectDistributionPoint}},
         {registrar},
         Outcome::Revoked,
         Outcome::Passes},
        {"critical reason code",
         &pki_->registrar,
         {.revoked = {{kLeafSerial, {ReasonCodeExtension(1, Criticality::Critical)}}}},
         {registrar},
         Outcome::Revoked,
         Outcome::Passes},
        {"unknown critical list extension",
         &pki_->registrar,
         {.revoked = {{kLeafSerial}}, .extensions = {kUnknownCritical}},
         {registrar},
         Outcome::Unknown,
         Outcome::Passes},
        {"unknown critical extension on another entry",
         &pki_->registrar,
         {.revoked = {{kSecondLeafSerial, {kUnknownCritical}}}},
         {registrar},
         Outcome::Unknown,
         Outcome::Passes},
        {"intermediate listed by the root",
         &pki_->root,
         {.revoked = {{kRegistrarSerial}}},
         {pki_->root.certificate.get()},
         Outcome::Revoked,
         Outcome::Passes},
        {"unusable list of the root governs every chain",
         &pki_->root,
         {.extensions = {kUnknownCritical}},
         {pki_->root.certificate.get()},
         Outcome::Unknown,
         Outcome::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case: several cases use the same signer, and a list held from the
        // case before could keep the next one out or be replaced by it.
        RevocationRegistry registry;
        TestCRL crl = MakeTestCRL(*c.signer, c.request);
        Deliver(registry, {crl.get()}, c.messageCertificates);
        EXPECT_STREQ(OutcomeName(Check(registry, LeafChain().get())), OutcomeName(c.leafChain));
        EXPECT_STREQ(OutcomeName(Check(registry, OtherLeafChain().get())),
                     OutcomeName(c.otherLeafChain));
        // Neither taking a list in nor a check may leave OpenSSL errors behind, even when the
        // check throws; an unrelated call on this thread could mistake them for its own.
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

// Which list is held can be seen only by which leaf is revoked. If two lists of the registrar were
// kept side by side, both leaves would be revoked, so a Passes next to a Revoked also proves that
// the losing list is gone.
TEST_F(RevocationRegistryTest, OnlyTheNewestListOfASignerIsHeld) {
    using std::chrono::hours;
    // The older lists and the list of the same time carry one fixed time: counted from now,
    // two lists made a moment apart could straddle a second and differ.
    const std::string olderTime = "20200101000000Z";
    // Each list revokes one leaf: the older ones the first, the newer ones the second.
    TestCRL older =
        MakeTestCRL(pki_->registrar, {.revoked = {{kLeafSerial}}, .lastUpdateText = olderTime});
    // Without a key identifier the list is held apart from the keyed ones, so replacing across the
    // two groups depends on recognising the signer by its key.
    TestCRL olderUnkeyed = MakeTestCRL(pki_->registrar, {.revoked = {{kLeafSerial}},
                                                         .lastUpdateText = olderTime,
                                                         .keyIdentifier = CRLKeyIdentifier::None});
    // One hour before the run, which is later than the fixed time of the older lists; the gap of
    // years leaves no room for rounding to matter.
    TestCRL newer =
        MakeTestCRL(pki_->registrar, {.revoked = {{kSecondLeafSerial}}, .lastUpdate = hours(-1)});
    TestCRL newerUnkeyed = MakeTestCRL(pki_->registrar, {.revoked = {{kSecondLeafSerial}},
                                                         .lastUpdate = hours(-1),
                                                         .keyIdentifier = CRLKeyIdentifier::None});
    // Revokes the second leaf although its time equals that of the older list. A first leaf that
    // is still revoked therefore proves that a tie keeps the list that came first.
    TestCRL sameTime = MakeTestCRL(pki_->registrar,
                                   {.revoked = {{kSecondLeafSerial}}, .lastUpdateText = olderTime});
    // The year 2099 would win any comparison, but the fraction of a second is not allowed in a
    // CRL's time, so the time counts as unreadable. Such a list loses to a readable one in either
    // order of arrival and is held only while it is alone.
    TestCRL unreadable = MakeTestCRL(
        pki_->registrar, {.revoked = {{kSecondLeafSerial}}, .lastUpdateText = "20991231235959.9Z"});
    // A newer list of another signer replaces nothing of the registrar's.
    TestCRL otherSigner = MakeTestCRL(pki_->otherRegistrar, {.lastUpdate = hours(0)});

    struct Case {
        const char* name;
        // The outer vector is the order of the messages, the inner one the order of the CRLs
        // within a message, so arrival order is tested both across calls and inside a single call.
        std::vector<std::vector<X509_CRL*>> messages;
        Outcome leafChain;
        Outcome secondLeafChain;
    };
    // Take "newer, then older": the list from an hour ago is held, the one from 2020 arrives and
    // is ignored, so 0x51 passes and 0x52 is revoked. With the messages swapped the later arrival
    // replaces the held list and the result is the same.
    const Case cases[] = {
        {"older, then newer", {{older.get()}, {newer.get()}}, Outcome::Passes, Outcome::Revoked},
        {"newer, then older", {{newer.get()}, {older.get()}}, Outcome::Passes, Outcome::Revoked},
        {"both in one message", {{older.get(), newer.get()}}, Outcome::Passes, Outcome::Revoked},
        {"newer first in one message",
         {{newer.get(), older.get()}},
         Outcome::Passes,
         Outcome::Revoked},
        {"unkeyed newer replaces keyed older",
         {{older.get()}, {newerUnkeyed.get()}},
         Outcome::Passes,
         Outcome::Revoked},
        {"keyed newer replaces unkeyed older",
         {{olderUnkeyed.get()}, {newer.get()}},
         Outcome::Passes,
         Outcome::Revoked},
        {"unkeyed older after keyed newer",
         {{newer.get()}, {olderUnkeyed.get()}},
         Outcome::Passes,
         Outcome::Revoked},
        {"same time: the first stays",
         {{older.get()}, {sameTime.get()}},
         Outcome::Revoked,
         Outcome::Passes},
        {"the same list twice", {{older.get()}, {older.get()}}, Outcome::Revoked, Outcome::Passes},
        {"unreadable time never replaces",
         {{older.get()}, {unreadable.get()}},
         Outcome::Revoked,
         Outcome::Passes},
        {"unreadable time is replaced",
         {{unreadable.get()}, {older.get()}},
         Outcome::Revoked,
         Outcome::Passes},
        {"unreadable time alone is held", {{unreadable.get()}}, Outcome::Passes, Outcome::Revoked},
        {"another signer's list",
         {{older.get()}, {otherSigner.get()}},
         Outcome::Revoked,
         Outcome::Passes},
    };
    // Both registrars accompany each message. Without the second one the other signer's list would
    // be ignored for want of a signer, and its case would pass without testing anything.
    const std::vector<X509*> signers = {pki_->registrar.certificate.get(),
                                        pki_->otherRegistrar.certificate.get()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The CRL objects are shared by the cases, but the registry must not be, or the newest
        // list would stay in force for the remaining cases.
        RevocationRegistry registry;
        for (const std::vector<X509_CRL*>& message : c.messages)
            Deliver(registry, message, signers);
        EXPECT_STREQ(OutcomeName(Check(registry, LeafChain().get())), OutcomeName(c.leafChain));
        EXPECT_STREQ(OutcomeName(Check(registry, SecondLeafChain().get())),
                     OutcomeName(c.secondLeafChain));
    }
}

// Refuses other content types by exception, but accepts signed data that happens to carry no CRLs.
TEST_F(RevocationRegistryTest, OnlySignedDataIsTakenIn) {
    RevocationRegistry registry;
    PKCS7* data = PKCS7_new();
    ASSERT_EQ(PKCS7_set_type(data, NID_pkcs7_data), 1);
    EXPECT_THROW(registry.AddCRLsFromSignedData(data, nullptr), WrongPKCS7Type);
    PKCS7_free(data);
    // A null object is reported like a wrong type, so callers have one failure to handle for both.
    EXPECT_THROW(registry.AddCRLsFromSignedData(nullptr, nullptr), WrongPKCS7Type);

    // Signed data without lists, given with null certificates, must neither throw nor change an
    // answer.
    TestPKCS7 withoutLists = MakeSignedDataCarrying({}, {pki_->registrar.certificate.get()});
    registry.AddCRLsFromSignedData(withoutLists.get(), nullptr);
    EXPECT_EQ(Check(registry, LeafChain().get()), Outcome::Passes);
}

// Accepts every carrier signed by one authority.
class CarrierAuthorityPolicy : public IndirectRevocationPolicy {
public:
    // The key is borrowed and must outlive the policy; the tests pass keys of the suite's
    // certificates, which live until the suite ends.
    explicit CarrierAuthorityPolicy(EVP_PKEY* authorityKey) : authorityKey_(authorityKey) {}
    bool MayRevoke(X509*, X509_CRL* carrier) override {
        // X509_CRL_verify returns 1 for a good signature, 0 for a wrong one and a negative value
        // on failure, so the comparison with 1 turns a failure into a refusal.
        return X509_CRL_verify(carrier, authorityKey_) == 1;
    }

private:
    EVP_PKEY* authorityKey_;
};

TEST_F(RevocationRegistryTest, IndirectListsFollowTheirCarriers) {
    using std::chrono::hours;
    // The registrar carries the other registrar's list for its leaf.
    TestCRL otherList = MakeTestCRL(pki_->otherRegistrar, {.revoked = {{kLeafSerial}}});
    // Three hours old, so that the carrier made below, one hour old and from the same signer,
    // replaces it. The other registrar's list goes in as a CRL body inside this one and is never
    // delivered by itself.
    TestCRL carrier = MakeTestCRL(
        pki_->registrar, {.lastUpdate = hours(-3), .indirectLists = {CRLBodyDER(otherList.get())}});
    // Carries no lists. Once it replaces the first carrier nothing is left that could revoke the
    // other leaf.
    TestCRL newerCarrier = MakeTestCRL(pki_->registrar, {.lastUpdate = hours(-1)});
    X509* otherLeaf = pki_->otherLeaf.certificate.get();

    RevocationRegistry registry;
    Deliver(registry, {carrier.get()}, {pki_->registrar.certificate.get()});
    CarrierAuthorityPolicy registrarCarries(pki_->registrar.key.get());
    CarrierAuthorityPolicy otherCarries(pki_->otherRegistrar.key.get());
    // The carried list names this leaf's issuer and its serial 0x51, and the policy accepts the
    // registrar's signature on the carrier; both are needed for true.
    EXPECT_TRUE(registry.IsRevokedByIndirectLists(otherLeaf, registrarCarries));
    // Same certificate and same carried list, but the policy now asks for the other registrar's
    // signature, which the carrier does not have.
    EXPECT_FALSE(registry.IsRevokedByIndirectLists(otherLeaf, otherCarries));
    // The registrar's own leaf also has serial 0x51, but the carried list belongs to another
    // issuer and does not apply to it.
    EXPECT_FALSE(registry.IsRevokedByIndirectLists(pki_->leaf.certificate.get(), registrarCarries));
    // The carried list is no list of the chain's issuer.
    EXPECT_EQ(Check(registry, OtherLeafChain().get()), Outcome::Passes);

    // A newer list of the carrier's signer takes the carried lists away with the old one.
    Deliver(registry, {newerCarrier.get()}, {pki_->registrar.certificate.get()});
    EXPECT_FALSE(registry.IsRevokedByIndirectLists(otherLeaf, registrarCarries));
}

// Eight threads put the same questions to one registry while its lists are delivered again, and
// must get the same answers throughout.
TEST_F(RevocationRegistryTest, ConcurrentChecksAgree) {
    RevocationRegistry registry;
    TestCRL registrarList = MakeTestCRL(pki_->registrar, {.revoked = {{kLeafSerial}}});
    TestCRL otherList = MakeTestCRL(pki_->otherRegistrar, {.extensions = {kUnknownCritical}});
    const std::vector<X509*> signers = {pki_->registrar.certificate.get(),
                                        pki_->otherRegistrar.certificate.get()};
    Deliver(registry, {registrarList.get(), otherList.get()}, signers);

    // A chain with the outcome that must hold in each round, since repeated deliveries do not
    // change the held lists.
    struct Probe {
        AutoX509Stack chain;
        Outcome expected;
    };
    // The threads use probes[0] as the revoked chain and probes[2] as the unknown one, so the
    // order of these entries has to stay. The vector is complete before the threads start and is
    // only read by them.
    const std::vector<Probe> probes = [] {
        std::vector<Probe> made;
        made.push_back({LeafChain(), Outcome::Revoked});
        made.push_back({SecondLeafChain(), Outcome::Passes});
        made.push_back({OtherLeafChain(), Outcome::Unknown});
        return made;
    }();

    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // Threads only count wrong answers; the main thread asserts on the total after the join. The
    // count covers 8 threads with 40 rounds of 3 probes, 960 checks.
    std::atomic<int> disagreements{0};
    // One slot for each thread, allocated in advance: a thread writes only to its own index and
    // the vector never grows, so no lock is needed.
    std::vector<CaughtExceptionSlot> revokedSlots(kThreads);
    std::vector<CaughtExceptionSlot> unknownSlots(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is copied because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those objects go away.
        threads.emplace_back([&, t] {
            // Deliveries are staggered by thread: thread 3 delivers in rounds 3, 13, 23 and 33, so
            // with 8 threads there are 32 deliveries spread between the checks.
            for (int round = 0; round < kRounds; ++round) {
                // Lists arriving again change nothing, but take the lock between checks.
                if (round % 10 == t % 10)
                    Deliver(registry, {registrarList.get(), otherList.get()}, signers);
                for (const Probe& probe : probes) {
                    if (Check(registry, probe.chain.get()) != probe.expected) ++disagreements;
                }
            }
            // The refusals keep their types on the way to another thread.
            try {
                // The exception has to be caught on this thread, since one that leaves a thread's
                // function ends the process.
                registry.CheckChainNotRevoked(probes[0].chain.get());
                // Reached only when the expected refusal did not come; the EXPECT_THROW on the
                // main thread is there to report that.
                revokedSlots[t].Clear();
            } catch (...) {
                revokedSlots[t].CaptureCurrent();
            }
            try {
                registry.CheckChainNotRevoked(probes[2].chain.get());
                unknownSlots[t].Clear();
            } catch (...) {
                unknownSlots[t].CaptureCurrent();
            }
        });
    }
    // Joining also makes the slots' contents visible to the main thread, so they may be read only
    // after this loop.
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(disagreements.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // Expects the exact type after the transfer, so that a handler on the receiving thread can
        // still tell revoked from unknown.
        EXPECT_THROW(revokedSlots[t].RethrowIfFailed(), CertificateRevoked);
        EXPECT_THROW(unknownSlots[t].RethrowIfFailed(), RevocationStatusUnknown);
    }
}

}  // namespace
