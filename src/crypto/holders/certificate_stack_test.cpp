/*
 * Exercises the stack with a small hierarchy built once for the suite: a root, an intermediate, a
 * leaf and a certificate from a second root. The tests cover reference ownership, index limits,
 * duplicates, nulls, issuer lookup and the reading of PEM text. Contents are often compared as one
 * string of common names, which shows order and count together. The accessors lend the shared
 * certificates, so a test must not free them.
 */
#include "crypto/holders/certificate_stack.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/bio_holders.h"
#include "crypto/holders/certificate_fields.h"
#include "crypto/holders/decoded_copy_test_support.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateDER;
using testing_support::CertificatePEM;
using testing_support::CertificateRole;
using testing_support::IssueTestCertificate;
using testing_support::MakeTestAuthority;
using testing_support::TestCertificate;

using holders_testing::DecodedCopy;

// Joins the names with commas in stack order: a leaf pushed before a root gives "leaf,root". The
// holder returned by At lives to the end of its statement, long enough for the name to be read.
std::string CommonNames(const AutoX509Stack& stack) {
    std::string names;
    for (int i = 0; i < stack.Count(); ++i) {
        if (i > 0) names += ",";
        names += GetSubjectCommonName(stack.At(i).get());
    }
    return names;
}

// A chain CA -> intermediate -> leaf, and a stranger from another CA.
class CertificateStackTest : public ::testing::Test {
protected:
    // The order matters: an issuer must exist before the certificate it signs.
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        root_ = new TestCertificate(MakeTestAuthority({.commonName = "root"}));
        intermediate_ = new TestCertificate(IssueTestCertificate(
            *root_,
            {.commonName = "intermediate", .serialNumber = 2, .role = CertificateRole::Authority}));
        leaf_ = new TestCertificate(
            IssueTestCertificate(*intermediate_, {.commonName = "leaf", .serialNumber = 3}));
        // Needed only to sign the stranger, so it is not kept and no test can put it in a stack.
        const TestCertificate otherRoot = MakeTestAuthority({.commonName = "other root"});
        stranger_ = new TestCertificate(
            IssueTestCertificate(otherRoot, {.commonName = "stranger", .serialNumber = 4}));
    }
    static void TearDownTestSuite() {
        // Pointers to the static members, so that the loop sets the members themselves to null and
        // not copies of them.
        for (TestCertificate** held : {&stranger_, &leaf_, &intermediate_, &root_}) {
            delete *held;
            *held = nullptr;
        }
    }
    // Errors left by one test would otherwise show up in the ERR_peek_error check of another.
    void SetUp() override { ERR_clear_error(); }

    static X509* Root() { return root_->certificate.get(); }
    static X509* Intermediate() { return intermediate_->certificate.get(); }
    static X509* Leaf() { return leaf_->certificate.get(); }
    static X509* Stranger() { return stranger_->certificate.get(); }

    static TestCertificate* root_;
    static TestCertificate* intermediate_;
    static TestCertificate* leaf_;
    static TestCertificate* stranger_;
};

TestCertificate* CertificateStackTest::root_ = nullptr;
TestCertificate* CertificateStackTest::intermediate_ = nullptr;
TestCertificate* CertificateStackTest::leaf_ = nullptr;
TestCertificate* CertificateStackTest::stranger_ = nullptr;

TEST_F(CertificateStackTest, PushedCertificatesOutliveTheCallersHolders) {
    AutoX509Stack stack;
    {
        // A separate object with no other owner. Pushing Leaf() itself would prove nothing, since
        // the fixture's reference would keep it alive even if the stack took none.
        AutoX509 copy = DecodedCopy(Leaf());
        stack.Push(copy.get());
    }
    AutoX509 first = stack.At(0);
    // The element and the holder from At are two references: both may go, in any order.
    stack = AutoX509Stack();
    EXPECT_EQ(GetSubjectCommonName(first.get()), "leaf");
}

TEST_F(CertificateStackTest, AtOutsideTheStackThrows) {
    AutoX509Stack stack;
    stack.Push(Root());
    stack.Push(Leaf());
    // With two elements the valid indexes are 0 and 1, so these are one below, the first past the
    // end and one far beyond.
    for (int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_THROW((void)stack.At(index), InvalidIndexForX509Stack);
    }
    // The same pointer comes back: the stack shares the certificate and does not copy it.
    EXPECT_EQ(stack.At(1).get(), Leaf());
    EXPECT_THROW((void)AutoX509Stack().At(0), InvalidIndexForX509Stack);
}

TEST_F(CertificateStackTest, PushIfAbsentComparesContentNotPointers) {
    AutoX509Stack stack;
    EXPECT_TRUE(stack.PushIfAbsent(Leaf()));
    // Equal in content to the leaf but at another address, so a comparison of pointers would
    // wrongly let it in.
    AutoX509 secondCopy = DecodedCopy(Leaf());
    EXPECT_FALSE(stack.PushIfAbsent(secondCopy.get()));
    EXPECT_TRUE(stack.PushIfAbsent(Root()));
    EXPECT_EQ(CommonNames(stack), "leaf,root");
}

TEST_F(CertificateStackTest, NullIsNeverPushed) {
    AutoX509Stack stack;
    EXPECT_THROW(stack.Push(nullptr), PushX509Failed);
    // The refused push leaves no empty slot behind.
    EXPECT_EQ(stack.Count(), 0);
}

TEST_F(CertificateStackTest, CopiesAppendOtherStacksSkippingNulls) {
    // Built with the OpenSSL calls directly, because AutoX509Stack::Push refuses the null element
    // this test needs.
    STACK_OF(X509)* raw = sk_X509_new_null();
    sk_X509_push(raw, Root());
    sk_X509_push(raw, nullptr);
    sk_X509_push(raw, Intermediate());
    AutoX509Stack second;
    second.Push(Leaf());

    EXPECT_EQ(CommonNames(AutoX509Stack(raw)), "root,intermediate");
    EXPECT_EQ(CommonNames(AutoX509Stack(raw, second.get())), "root,intermediate,leaf");
    EXPECT_EQ(CommonNames(AutoX509Stack(nullptr, second.get())), "leaf");
    EXPECT_EQ(AutoX509Stack(nullptr).Count(), 0);
    sk_X509_free(raw);  // borrowed pointers: the raw stack held no references
}

TEST_F(CertificateStackTest, FindIssuerFollowsTheChain) {
    // Pushed out of chain order, so that a right answer depends on the issuer match and not on the
    // position.
    AutoX509Stack stack;
    stack.Push(Leaf());
    stack.Push(Root());
    stack.Push(Intermediate());
    EXPECT_EQ(FindIssuer(stack.get(), Leaf()), Intermediate());
    EXPECT_EQ(FindIssuer(stack.get(), Intermediate()), Root());
    // The root is self-signed and so is its own issuer; the leaf, which comes before it in the
    // stack, is passed over.
    EXPECT_EQ(FindIssuer(stack.get(), Root()), Root());
    // Its issuer is the other root, which is not in this stack.
    EXPECT_THROW((void)FindIssuer(stack.get(), Stranger()), FindIssuerCertificateFailed);
    EXPECT_THROW((void)FindIssuer(nullptr, Leaf()), FindIssuerCertificateFailed);
    EXPECT_THROW((void)FindIssuer(stack.get(), nullptr), FindIssuerCertificateFailed);
}

TEST_F(CertificateStackTest, ReadsPEMCertificatesUpToTheEnd) {
    const std::string three =
        CertificatePEM(Leaf()) + CertificatePEM(Intermediate()) + CertificatePEM(Root());
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Reading can stop in two ways: at the end of the BIO, or, when text follows the last
    // certificate, at an attempt that finds no further one. Text in the middle stops nothing, as a
    // certificate still follows it.
    const Case cases[] = {
        {"three, then a line of text", three + "this is not a certificate\n",
         "leaf,intermediate,root"},
        {"three and nothing after", three, "leaf,intermediate,root"},
        {"one", CertificatePEM(Root()), "root"},
        {"text between certificates is passed over",
         CertificatePEM(Leaf()) + "x\n" + CertificatePEM(Root()), "leaf,root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoBIO bio = NewMemoryBIO(c.text.data(), c.text.data() + c.text.size());
        EXPECT_EQ(CommonNames(ReadCertificateStackFromBIO(bio.get())), c.expected);
        // The end of the reading is an answer, not a failure left for a later exception.
        EXPECT_EQ(ERR_peek_error(), 0u);
    }
}

TEST_F(CertificateStackTest, TextWithoutCertificatesIsPEMReadX509Failed) {
    // Without a first certificate the reader throws instead of returning an empty stack, both for
    // no text and for other text.
    for (const std::string text : {"", "a line of other text\n"}) {
        SCOPED_TRACE(text);
        AutoBIO bio = NewMemoryBIO(text.data(), text.data() + text.size());
        EXPECT_THROW((void)ReadCertificateStackFromBIO(bio.get()), PEMReadX509Failed);
        // The failure leaves its reasons queued; they are dropped before the next case.
        ERR_clear_error();
    }
}

}  // namespace
