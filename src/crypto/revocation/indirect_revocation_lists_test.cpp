/*
 * Tests the sorted store of indirect lists and the part the acceptor plays in a revocation. Lists
 * issued by two authorities are wrapped as bodies in CRLs of a third, the carrier, and added to an
 * IndirectRevocationLists. One test follows the order of the pairs through Add, Remove and Clear;
 * the other runs a table of lists and acceptor answers and checks both the verdict and how often
 * the acceptor was asked. Carriers are declared before the store that borrows them, so they are
 * destroyed after it.
 */
#include "crypto/revocation/indirect_revocation_lists.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/revocation/crl_extension_types.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_crls.h"

namespace {

using testing_support::Criticality;
using testing_support::CRLBodyDER;
using testing_support::CRLRequest;
using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::TestCertificate;
using testing_support::TestCRL;

// Both leaves get this serial, so only the issuer name can tell them apart.
constexpr long kSerial = 0x41;
constexpr long kOtherSerial = 0x42;

class IndirectRevocationListsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        carrierAuthority_ = new TestCertificate(MakeTestAuthority({.commonName = "Carrier CA"}));
        alpha_ = new TestCertificate(MakeTestAuthority({.commonName = "Alpha CA"}));
        // Bravo CA has eight characters like Alpha CA. With Beta CA, at seven, the shorter name
        // would sort before Alpha CA.
        beta_ = new TestCertificate(MakeTestAuthority({.commonName = "Bravo CA"}));
        alphaLeaf_ = new TestCertificate(
            IssueTestCertificate(*alpha_, {.commonName = "alpha leaf", .serialNumber = kSerial}));
        betaLeaf_ = new TestCertificate(
            IssueTestCertificate(*beta_, {.commonName = "beta leaf", .serialNumber = kSerial}));
    }
    static void TearDownTestSuite() {
        for (TestCertificate* certificate :
             {carrierAuthority_, alpha_, beta_, alphaLeaf_, betaLeaf_}) {
            delete certificate;
        }
    }
    void SetUp() override { ERR_clear_error(); }

    // A carrier CRL holding the bodies of these lists.
    static TestCRL Carrier(const std::vector<X509_CRL*>& lists) {
        // The bodies are encoded to DER, so the source lists need not outlive this call.
        std::vector<std::string> bodies;
        for (X509_CRL* list : lists) bodies.push_back(CRLBodyDER(list));
        return MakeTestCRL(*carrierAuthority_, {.indirectLists = bodies});
    }

    static std::string IssuerCN(X509_CRL* body) {
        // Zeroed, so that a name without a common name reads as an empty string.
        char text[64] = {};
        X509_NAME_get_text_by_NID(X509_CRL_get_issuer(body), NID_commonName, text, sizeof text);
        return text;
    }

    static TestCertificate* carrierAuthority_;
    static TestCertificate* alpha_;
    static TestCertificate* beta_;
    static TestCertificate* alphaLeaf_;
    static TestCertificate* betaLeaf_;
};

TestCertificate* IndirectRevocationListsTest::carrierAuthority_ = nullptr;
TestCertificate* IndirectRevocationListsTest::alpha_ = nullptr;
TestCertificate* IndirectRevocationListsTest::beta_ = nullptr;
TestCertificate* IndirectRevocationListsTest::alphaLeaf_ = nullptr;
TestCertificate* IndirectRevocationListsTest::betaLeaf_ = nullptr;

// The second carrier holds its lists in the order Bravo, Alpha. Add sorts them to Alpha, Bravo and
// merges them with the Alpha already held, whose earlier Add puts it in front.
TEST_F(IndirectRevocationListsTest, PairsStaySortedByIssuerWithEarlierAddsFirst) {
    TestCRL alphaList = MakeTestCRL(*alpha_, {});
    TestCRL betaList = MakeTestCRL(*beta_, {});
    TestCRL first = Carrier({alphaList.get()});
    TestCRL second = Carrier({betaList.get(), alphaList.get()});

    IndirectRevocationLists lists;
    lists.Add(first.get());
    lists.Add(second.get());
    struct Expected {
        X509_CRL* carrier;
        const char* issuer;
    };
    const auto expectPairs = [&lists](const std::vector<Expected>& expected) {
        // Ends the lambda on a size mismatch, before the loop could index past the pairs.
        ASSERT_EQ(lists.Pairs().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lists.Pairs()[i].carrier, expected[i].carrier);
            EXPECT_EQ(IssuerCN(lists.Pairs()[i].body.get()), expected[i].issuer);
        }
    };
    // Names of one length, so that OpenSSL's order (length first) is the alphabet.
    expectPairs(
        {{first.get(), "Alpha CA"}, {second.get(), "Alpha CA"}, {second.get(), "Bravo CA"}});

    // Takes away the first carrier's pair and leaves the other Alpha list, which belongs to the
    // second carrier.
    lists.Remove(first.get());
    expectPairs({{second.get(), "Alpha CA"}, {second.get(), "Bravo CA"}});
    lists.Clear();
    expectPairs({});
    EXPECT_THROW(lists.Add(nullptr), GetCVNIndirectRevocationFailed);
}

TEST_F(IndirectRevocationListsTest, ListedCertificateNeedsAnAcceptingCarrier) {
    enum class Answer { Accept, Refuse, Throw };
    // Makes a list unusable, so that its status is unknown although no serial is listed.
    const testing_support::RawExtension unknownCritical{
        "1.3.6.1.4.1.58463.999.1", std::string("\x05\x00", 2), Criticality::Critical};
    struct Case {
        const char* name;
        std::vector<CRLRequest> alphaLists;  // one carrier each, added in this order
        std::vector<Answer> answers;         // by carrier
        X509* certificate;
        bool expected;
        // Shows where the search stopped: 0 when no list speaks against the certificate, 2 when
        // the first answer was no and the next carrier was tried.
        int expectedAsks;
    };
    X509* alphaLeaf = alphaLeaf_->certificate.get();
    X509* betaLeaf = betaLeaf_->certificate.get();
    // In the refusal and throw cases with two carriers, both lists name serial 0x41, so the first
    // answer is passed over and the second revokes. The unusable list revokes after one question,
    // though it names no serial. The last case looks up Bravo CA, finds no list of that issuer and
    // asks nobody, although the serial is the same.
    const Case cases[] = {
        {"listed and accepted", {{.revoked = {{kSerial}}}}, {Answer::Accept}, alphaLeaf, true, 1},
        {"listed and refused", {{.revoked = {{kSerial}}}}, {Answer::Refuse}, alphaLeaf, false, 1},
        {"not listed: nobody is asked",
         {{.revoked = {{kOtherSerial}}}},
         {Answer::Accept},
         alphaLeaf,
         false,
         0},
        {"refused, then accepted by the next carrier",
         {{.revoked = {{kSerial}}}, {.revoked = {{kSerial}}}},
         {Answer::Refuse, Answer::Accept},
         alphaLeaf,
         true,
         2},
        {"a throwing acceptor is a refusal",
         {{.revoked = {{kSerial}}}, {.revoked = {{kSerial}}}},
         {Answer::Throw, Answer::Accept},
         alphaLeaf,
         true,
         2},
        {"only throwing acceptors",
         {{.revoked = {{kSerial}}}},
         {Answer::Throw},
         alphaLeaf,
         false,
         1},
        {"unusable list of the issuer",
         {{.extensions = {unknownCritical}}},
         {Answer::Accept},
         alphaLeaf,
         true,
         1},
        {"same serial from another issuer",
         {{.revoked = {{kSerial}}}},
         {Answer::Accept},
         betaLeaf,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestCRL> carriers;
        IndirectRevocationLists lists;
        for (const CRLRequest& request : c.alphaLists) {
            TestCRL list = MakeTestCRL(*alpha_, request);
            // The vector may move its handles as it grows, but the CRLs they own stay at the same
            // address, which is what the store keeps.
            carriers.push_back(Carrier({list.get()}));
            lists.Add(carriers.back().get());
        }
        int asks = 0;
        const RevocationAcceptor acceptor = [&](X509* certificate, X509_CRL* carrier) {
            ++asks;
            EXPECT_EQ(certificate, c.certificate);
            for (std::size_t i = 0; i < carriers.size(); ++i) {
                // Finds the carrier's place in the order of adding, which is also the index of its
                // answer.
                if (carriers[i].get() != carrier) continue;
                // IsRevoked must swallow this; if it escaped, the test would fail here.
                if (c.answers[i] == Answer::Throw) throw std::runtime_error("authority unchecked");
                return c.answers[i] == Answer::Accept;
            }
            ADD_FAILURE() << "asked about a carrier that is not held";
            return false;
        };
        EXPECT_EQ(lists.IsRevoked(c.certificate, acceptor), c.expected);
        EXPECT_EQ(asks, c.expectedAsks);
    }
}

}  // namespace
