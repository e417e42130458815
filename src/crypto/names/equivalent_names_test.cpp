/*
 * Checks equivalent pairs from the file up to a lookup in a real certificate store. The fixture
 * starts the crypto library and builds the process-wide pairs from a shared folder, which the name
 * and store tests then query. The file tests read scratch files directly and so leave that
 * process-wide list alone. Expected orders are mostly computed with the plain comparisons, so a
 * row shows where equivalence changes the answer and where it must not.
 */
#include "crypto/names/equivalent_names.h"

#include <gtest/gtest.h>

#include "crypto/names/name_comparison.h"
#include "crypto/names/store_object_comparison.h"
#include "crypto/reference/reference_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using testing_support::MakeTestName;
using testing_support::SharedReferenceFolder;
using testing_support::SharedTestPKI;
using testing_support::TestCertificate;
using testing_support::TestName;

// Comparisons promise only a sign, so results are reduced to -1, 0 or 1 before they are checked.
int SignOfInt(int value) { return (value > 0) - (value < 0); }

// The name lies inside the certificate: it is valid as long as the certificate is, and is not
// freed.
X509_NAME* Subject(const testing_support::TestCertificate& certificate) {
    return X509_get_subject_name(certificate.certificate.get());
}

class EquivalentNamesTest : public ::testing::Test {
protected:
    // Runs before each test, but the pairs are built only the first time. The folder must be given
    // before any query, since a query would build the list from the folder beside the program and
    // a later call could not replace it.
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        InitEquivalentCertificatePairs(
            FileLocation(SharedReferenceFolder(kEquivalentCertificatesFileName).string()));
    }
};

// Covers how the number and the kinship of the certificates decide between a list of pairs and an
// exception.
TEST_F(EquivalentNamesTest, ReadingPairsFromFiles) {
    const testing_support::TestPKI& pki = SharedTestPKI();
    X509* first = pki.equivalentPair.first.certificate.get();
    X509* second = pki.equivalentPair.second.certificate.get();
    X509* root = pki.root.certificate.get();
    enum class Outcome { Pairs, Invalid };
    struct Case {
        const char* name;
        std::vector<X509*> certificates;
        Outcome outcome;
        std::size_t pairs;
    };
    // The second pair of "two pairs" is the first one reversed, which is accepted because the
    // authority check gives the same answer either way round. Three certificates fail on 3 % 2 =
    // 1; first with root has an even count and fails on the pair check instead.
    const Case cases[] = {
        {"absent file", {}, Outcome::Pairs, 0},
        {"one pair", {first, second}, Outcome::Pairs, 1},
        {"two pairs", {first, second, second, first}, Outcome::Pairs, 2},
        {"odd count", {first, second, first}, Outcome::Invalid, 0},
        {"members of different authorities", {first, root}, Outcome::Invalid, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new directory for each row, so no file of an earlier row can be read by mistake.
        const testing_support::ScratchDirectory program;
        const FileLocation file(program.Join("Reference/pairs.pem"));
        // The row without certificates writes nothing, so it tests a missing file and not an empty
        // one.
        if (!row.certificates.empty()) {
            testing_support::WriteReferenceCertificates(program.Path(), "pairs.pem",
                                                        row.certificates);
        }
        switch (row.outcome) {
            case Outcome::Pairs: {
                const EquivalentCertificatePairs pairs = ReadEquivalentCertificatePairs(file);
                ASSERT_EQ(pairs.size(), row.pairs);
                if (!pairs.empty()) {
                    // The certificates read back are compared by content, in file order: the first
                    // of the file must become the pair's first, because that one gives the
                    // representative name.
                    EXPECT_EQ(X509_cmp(pairs[0].first.get(), first), 0);
                    EXPECT_EQ(X509_cmp(pairs[0].second.get(), second), 0);
                }
                break;
            }
            case Outcome::Invalid:
                // These files hold well-formed certificates, so the exception must come from the
                // pairing and not from the parsing.
                EXPECT_THROW((void)ReadEquivalentCertificatePairs(file),
                             InvalidEquivalentCertificatePairs);
                break;
        }
    }
}

// The text stops inside the opening PEM line, so parsing fails before any pairing is tried.
TEST_F(EquivalentNamesTest, MalformedFileIsAnErrorThatNamesIt) {
    const testing_support::ScratchDirectory program;
    const FileLocation file(
        testing_support::WriteReferenceText(program.Path(), "pairs.pem", "-----BEGIN CERTIFICATE")
            .string());
    // Caught by hand because the message is examined too: it must contain the file's location.
    try {
        (void)ReadEquivalentCertificatePairs(file);
        ADD_FAILURE() << "no exception";
    } catch (const MalformedReferenceFile& error) {
        EXPECT_NE(std::string_view(error.what()).find(file.GetText()), std::string_view::npos);
    }
}

TEST_F(EquivalentNamesTest, SubjectsOfAPairCompareEqual) {
    const testing_support::TestPKI& pki = SharedTestPKI();
    X509_NAME* first = Subject(pki.equivalentPair.first);
    X509_NAME* second = Subject(pki.equivalentPair.second);
    // The plain comparison must tell the two names apart, or the zeros expected below would prove
    // nothing about the pairs.
    ASSERT_NE(CompareNames(first, second), 0);
    // Differs from the first subject in letter case only. It must still be recognised, since pair
    // members are matched with CompareNames, which ignores case in these string types.
    const TestName firstInOtherCase = MakeTestName({
        {"O", "ferrio test"},
        {"CN", "SITE SIGNING AUTHORITY"},
        {"emailAddress", "authority@ferrio.test", testing_support::NameStringType::IA5},
    });
    X509_NAME* unrelated = Subject(pki.root);
    struct Case {
        const char* name;
        X509_NAME* a;
        X509_NAME* b;
        int expected;
    };
    // Rows with the unrelated name expect exactly the sign of CompareNames, as one name outside
    // the pair is enough to end the equivalence.
    const Case cases[] = {
        {"first with second", first, second, 0},
        {"second with first", second, first, 0},
        {"a name equal to first, with second", firstInOtherCase.get(), second, 0},
        {"first with an unrelated name", first, unrelated,
         SignOfInt(CompareNames(first, unrelated))},
        {"unrelated with second", unrelated, second, SignOfInt(CompareNames(unrelated, second))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SignOfInt(CompareCertificateNames(row.a, row.b)), row.expected);
    }
    // The table would also accept 0 here if CompareNames gave 0, so the difference is required
    // separately.
    EXPECT_NE(CompareCertificateNames(first, unrelated), 0);
}

struct ObjectDeleter {
    void operator()(X509_OBJECT* object) const noexcept { X509_OBJECT_free(object); }
};
using TestObject = std::unique_ptr<X509_OBJECT, ObjectDeleter>;

// The object takes its own reference to the certificate, so the caller keeps its own and the two
// may be released in any order.
TestObject CertificateObject(X509* certificate) {
    TestObject object(X509_OBJECT_new());
    EXPECT_EQ(X509_OBJECT_set1_X509(object.get(), certificate), 1);
    return object;
}

// Only the issuer is set, which is all that X509_CRL_cmp reads.
TestObject RevocationListObject(X509_NAME* issuer) {
    X509_CRL* crl = X509_CRL_new();
    EXPECT_EQ(X509_CRL_set_issuer_name(crl, issuer), 1);
    TestObject object(X509_OBJECT_new());
    EXPECT_EQ(X509_OBJECT_set1_X509_CRL(object.get(), crl), 1);
    // Gives up the local reference; the list lives on through the one the object took just before.
    X509_CRL_free(crl);
    return object;
}

// Checks the ordering that is installed on a store, first by object kind and then by name.
TEST_F(EquivalentNamesTest, StoreObjectsOrderByKindThenEquivalentName) {
    const testing_support::TestPKI& pki = SharedTestPKI();
    const TestObject first = CertificateObject(pki.equivalentPair.first.certificate.get());
    const TestObject second = CertificateObject(pki.equivalentPair.second.certificate.get());
    const TestObject root = CertificateObject(pki.root.certificate.get());
    const TestObject firstList = RevocationListObject(Subject(pki.equivalentPair.first));
    const TestObject secondList = RevocationListObject(Subject(pki.equivalentPair.second));
    const TestObject rootList = RevocationListObject(Subject(pki.root));
    struct Case {
        const char* name;
        const X509_OBJECT* a;
        const X509_OBJECT* b;
        int expected;
    };
    // The kinds give 1 - 2 = -1 for a certificate against a list, whatever their names. In "second
    // version orders as the first" the expected sign is computed from the first subject although
    // the second certificate is passed, because both map to that representative.
    const Case cases[] = {
        {"certificate before revocation list", first.get(), firstList.get(), -1},
        {"equivalent certificates", first.get(), second.get(), 0},
        {"unrelated certificates", first.get(), root.get(),
         SignOfInt(CompareNames(Subject(pki.equivalentPair.first), Subject(pki.root)))},
        {"second version orders as the first", second.get(), root.get(),
         SignOfInt(CompareNames(Subject(pki.equivalentPair.first), Subject(pki.root)))},
        {"same revocation list issuer", rootList.get(), rootList.get(), 0},
        // Revocation lists keep the plain issuer comparison.
        {"lists of equivalent issuers", firstList.get(), secondList.get(),
         SignOfInt(X509_CRL_cmp(X509_OBJECT_get0_X509_CRL(firstList.get()),
                                X509_OBJECT_get0_X509_CRL(secondList.get())))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The comparison takes pointers to the list's elements, as OpenSSL's sort passes them,
        // hence the addresses of the row's pointers.
        EXPECT_EQ(SignOfInt(CompareStoreObjectsByEquivalentName(&row.a, &row.b)), row.expected);
        // Swapped arguments must flip the sign, or sorting would depend on the order of insertion.
        EXPECT_EQ(SignOfInt(CompareStoreObjectsByEquivalentName(&row.b, &row.a)), -row.expected);
    }
    // Shows that the two issuers really differ in the plain comparison, so the row above is not
    // satisfied by a 0.
    EXPECT_NE(X509_CRL_cmp(X509_OBJECT_get0_X509_CRL(firstList.get()),
                           X509_OBJECT_get0_X509_CRL(secondList.get())),
              0);
}

// Only the first version of the authority goes into the store, and it must be found under both
// names among certificates that sort between them.
TEST_F(EquivalentNamesTest, StoreFindsAnIssuerUnderEitherName) {
    const testing_support::TestPKI& pki = SharedTestPKI();
    X509* first = pki.equivalentPair.first.certificate.get();
    X509_NAME* firstName = Subject(pki.equivalentPair.first);
    X509_NAME* secondName = Subject(pki.equivalentPair.second);
    // Subjects that sort after the first name and before the second, so that a plain
    // binary search for the second name walks away from the first.
    std::vector<TestCertificate> between;
    // The common name and e-mail address are the same in all four, and names are compared from the
    // last entry, so the organization alone decides where they sort.
    for (const char* organization : {"Mid A", "Mid B", "Mid C", "Mid D"}) {
        between.push_back(
            testing_support::MakePKIRoot({.subject = {{"O", organization},
                                                      {"CN", "Site Signing Authority"},
                                                      {"emailAddress", "authority@ferrio.test",
                                                       testing_support::NameStringType::IA5}}},
                                         pki.equivalentPair.first.key.get()));
        X509_NAME* name = X509_get_subject_name(between.back().certificate.get());
        // These two conditions make the test meaningful: without certificates between the names, a
        // search under the plain order might succeed by luck.
        ASSERT_GT(CompareNames(name, firstName), 0);
        ASSERT_LT(CompareNames(name, secondName), 0);
    }
    X509_STORE* store = X509_STORE_new();
    ASSERT_EQ(X509_STORE_add_cert(store, first), 1);
    for (const TestCertificate& certificate : between) {
        ASSERT_EQ(X509_STORE_add_cert(store, certificate.certificate.get()), 1);
    }
    // Setting another comparison makes OpenSSL treat the list as unsorted, so the lookups below
    // work in the new order.
    OrderStoreByEquivalentName(store);
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (X509_NAME* wanted : {firstName, secondName}) {
        // The object found still belongs to the store and must be used before the store is freed.
        X509_OBJECT* found = X509_OBJECT_retrieve_by_subject(objects, X509_LU_X509, wanted);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(X509_cmp(X509_OBJECT_get0_X509(found), first), 0);
    }
    X509_STORE_free(store);
}

}  // namespace
