/*
 * Runs VerifyCertificateChain and VerifySignerCertificateChain over the same certificates and
 * compares either the returned chain or the class of the exception. The first accepts an issuer
 * under an equivalent name and takes a purpose; the second needs exact names, so tests of
 * equivalence expect the two to differ. StoreOf and StackOf build the trusted and untrusted
 * inputs, and ThrownClass turns an outcome into a value that tables can hold. The fixture supplies
 * a shared PKI and loads the equivalent pairs before each test body.
 */
#include "crypto/verification/chain_verification.h"

#include <gtest/gtest.h>
#include <openssl/x509v3.h>

#include <functional>
#include <optional>
#include <typeindex>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/store_holders.h"
#include "crypto/names/equivalent_names.h"
#include "crypto/startup/crypto_startup.h"
#include "crypto/verification/verify_errors.h"
#include "testing/test_pki.h"

namespace {

using testing_support::EquivalentPair;
using testing_support::IssuePKICertificate;
using testing_support::MakePKIRoot;
using testing_support::NameEntries;
using testing_support::SharedReferenceFolder;
using testing_support::SharedTestPKI;
using testing_support::TestCertificate;
using testing_support::TestPKI;

// Certificates go in one by one in list order, and nothing else is added, so a chain can end only
// at one of these.
AutoX509Store StoreOf(const std::vector<X509*>& trusted) {
    AutoX509Store store = NewX509Store();
    for (X509* certificate : trusted) AddCertificateToStore(store.get(), certificate);
    return store;
}

// An empty list gives an empty stack, which the failure cases use to say that no intermediates
// were supplied.
AutoX509Stack StackOf(const std::vector<X509*>& certificates) {
    AutoX509Stack stack;
    for (X509* certificate : certificates) stack.Push(certificate);
    return stack;
}

// The subject names of the two equivalent certificates, as the shared PKI makes them.
NameEntries SubjectEntries(X509* certificate) {
    // Entries keep their order in the name, because X509_NAME_cmp treats the same entries in
    // another order as a different name.
    NameEntries entries;
    X509_NAME* name = X509_get_subject_name(certificate);
    for (int index = 0; index < X509_NAME_entry_count(name); ++index) {
        X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, index);
        const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
        char field[80];
        // The final 0 asks for a readable name where OpenSSL knows one, such as commonName, and
        // the dotted number otherwise. The result is cut to the buffer and always terminated.
        OBJ_obj2txt(field, sizeof field, X509_NAME_ENTRY_get_object(entry), 0);
        // The value is copied by its stated length, since an ASN.1 string may hold zero bytes. Its
        // string type is carried along because it is part of the encoding; whatever is not
        // IA5String is given as Printable.
        entries.push_back({field,
                           std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                       static_cast<std::size_t>(ASN1_STRING_length(value))),
                           ASN1_STRING_type(value) == V_ASN1_IA5STRING
                               ? testing_support::NameStringType::IA5
                               : testing_support::NameStringType::Printable});
    }
    return entries;
}

// The verify-result class a verification threw; typeid(void) when it returned.
std::type_index ThrownClass(const std::function<void()>& verify) {
    // Only verify results are turned into a class. An exception of another kind passes through and
    // fails the calling test.
    try {
        verify();
    } catch (const X509VerifyGenericError& error) {
        // The reference is to the base class, but typeid reports the class that was really thrown:
        // an expired certificate gives X509VerifyError<10>, not X509VerifyGenericError.
        return std::type_index(typeid(error));
    }
    return std::type_index(typeid(void));
}

// The certificate pointers are borrowed from the shared PKI, so tests must not free them. Member
// initialisers run in the constructor, which means the PKI is fetched before SetUp runs.
class ChainVerificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        // The pairs have to be loaded before a verification that accepts equivalent names is run.
        InitEquivalentCertificatePairs(
            FileLocation(SharedReferenceFolder(kEquivalentCertificatesFileName).string()));
    }

    // Declared before the two pointers because their initialisers read it, and members are
    // initialised in order of declaration.
    const TestPKI& pki_ = SharedTestPKI();
    X509* first_ = pki_.equivalentPair.first.certificate.get();
    X509* second_ = pki_.equivalentPair.second.certificate.get();
};

// The length counts the leaf and the root: a chain of 3 has one intermediate, a chain of 5 has
// three. Only the root is trusted.
TEST_F(ChainVerificationTest, ChainsOfEachLengthComeBackLeafFirst) {
    for (int length : {3, 4, 5}) {
        SCOPED_TRACE(length);
        const testing_support::TestChain chain = testing_support::MakeTestChain(length, "Chain");
        const AutoX509Store store = StoreOf({chain.Root()});
        const AutoX509Stack untrusted = StackOf(chain.Intermediates());
        // With no equivalent names involved, both verifications must build the same chain.
        const AutoX509Stack chains[] = {
            VerifyCertificateChain(store.get(), chain.Leaf(), untrusted.get(), X509_PURPOSE_ANY),
            VerifySignerCertificateChain(store.get(), chain.Leaf(), untrusted.get()),
        };
        for (const AutoX509Stack& verified : chains) {
            // Stops the test on a wrong count, so that the loop below never indexes past the end
            // of a short chain.
            ASSERT_EQ(verified.Count(), length);
            for (int depth = 0; depth < length; ++depth) {
                // X509_cmp compares the certificates' contents, so another object holding the same
                // certificate also matches.
                EXPECT_EQ(
                    X509_cmp(verified.At(depth).get(),
                             chain.certificates[static_cast<std::size_t>(depth)].certificate.get()),
                    0);
            }
        }
    }
}

// Each row goes through both verifications. The signer verification must throw the expected class,
// and so must the other unless the row says otherwise.
TEST_F(ChainVerificationTest, FailuresThrowTheClassOfTheirCode) {
    X509* root = pki_.root.certificate.get();
    X509* registrar = pki_.registrar.certificate.get();
    // This chain and the certificate after it own what the rows point to, so they must stay alive
    // until the loop ends.
    const testing_support::TestChain other = testing_support::MakeTestChain(3, "Other");
    const TestCertificate underSigner =
        IssuePKICertificate(pki_.signer, {.subject = {{"CN", "Under Signer"}}, .serialNumber = 40});
    struct Case {
        const char* name;
        X509* leaf;
        std::vector<X509*> trusted;
        std::vector<X509*> untrusted;
        std::type_index expected;
        // Where the equivalent-name verification fails differently.
        std::optional<std::type_index> withEquivalence = std::nullopt;
    };
    // The codes depend on where the search for issuers stops. No issuer for an untrusted
    // certificate gives 20, but once the trusted registrar is reached and its own issuer is absent
    // the result is 2. A self-signed certificate that is not trusted gives 18 when it is the leaf
    // itself and 19 when it ends a longer chain.
    const Case cases[] = {
        {"expired",
         pki_.expiredSigner.certificate.get(),
         {root},
         {registrar},
         typeid(X509VerifyError<X509_V_ERR_CERT_HAS_EXPIRED>)},
        {"not yet valid",
         pki_.futureSigner.certificate.get(),
         {root},
         {registrar},
         typeid(X509VerifyError<X509_V_ERR_CERT_NOT_YET_VALID>)},
        {"missing intermediate",
         pki_.signer.certificate.get(),
         {root},
         {},
         typeid(X509VerifyError<X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY>)},
        {"another root",
         pki_.signer.certificate.get(),
         {other.Root()},
         {registrar},
         typeid(X509VerifyError<X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY>)},
        {"trusted registrar without its root",
         pki_.signer.certificate.get(),
         {registrar},
         {},
         typeid(X509VerifyError<X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT>)},
        {"self-signed leaf",
         other.Root(),
         {root},
         {},
         typeid(X509VerifyError<X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT>)},
        {"untrusted self-signed root",
         pki_.signer.certificate.get(),
         {other.Root()},
         {registrar, root},
         typeid(X509VerifyError<X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN>)},
        // OpenSSL's own issuer check takes the end entity and then refuses it as an invalid
        // CA (79, a code without a class of its own); X509_check_issued, which the
        // equivalent-name check asks, never takes an issuer that may not sign certificates.
        {"end entity as issuer",
         underSigner.certificate.get(),
         {root},
         {registrar, pki_.signer.certificate.get()},
         typeid(X509VerifyGenericError),
         typeid(X509VerifyError<X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY>)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Store and stack are built anew for each row, so nothing one case leaves on a store can
        // reach the next.
        const AutoX509Store store = StoreOf(row.trusted);
        const AutoX509Stack untrusted = StackOf(row.untrusted);
        // Only the last row sets withEquivalence; the others fall back to the expected class here.
        EXPECT_EQ(ThrownClass([&] {
                      (void)VerifyCertificateChain(store.get(), row.leaf, untrusted.get(),
                                                   X509_PURPOSE_ANY);
                  }),
                  row.withEquivalence.value_or(row.expected));
        EXPECT_EQ(ThrownClass([&] {
                      (void)VerifySignerCertificateChain(store.get(), row.leaf, untrusted.get());
                  }),
                  row.expected);
    }
}

// The signer names second_ as its issuer while only first_ is trusted. The chain can still verify
// because first_ holds the key that checks the signer's signature.
TEST_F(ChainVerificationTest, EquivalentIssuerChainsOnlyWithEquivalence) {
    X509* signer = pki_.equivalentSigner.certificate.get();
    const AutoX509Store store = StoreOf({first_});
    const AutoX509Stack none;
    // The plain verification first, on a store that nothing has reordered yet.
    EXPECT_EQ(
        ThrownClass([&] { (void)VerifySignerCertificateChain(store.get(), signer, none.get()); }),
        std::type_index(typeid(X509VerifyError<20>)));

    // This call asks for the S/MIME signing purpose, where the other tests use X509_PURPOSE_ANY.
    const AutoX509Stack chain =
        VerifyCertificateChain(store.get(), signer, none.get(), X509_PURPOSE_SMIME_SIGN);
    ASSERT_EQ(chain.Count(), 2);
    // The issuer check works on a renamed duplicate, and this shows that the chain holds the
    // signer as it was given, not that duplicate.
    EXPECT_EQ(X509_cmp(chain.At(0).get(), signer), 0);
    EXPECT_EQ(X509_cmp(chain.At(1).get(), first_), 0);
    // The leaf itself still names the second subject as its issuer.
    EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(signer), X509_get_subject_name(second_)), 0);

    // The store keeps the equivalent-name ordering but not the issuer check.
    EXPECT_EQ(X509_STORE_get_check_issued(store.get()), nullptr);
    EXPECT_EQ(
        ThrownClass([&] { (void)VerifySignerCertificateChain(store.get(), signer, none.get()); }),
        std::type_index(typeid(X509VerifyError<20>)));
}

TEST_F(ChainVerificationTest, EquivalentIssuerThroughTheOtherVersion) {
    // The second version given as an untrusted certificate leads to the trusted first.
    X509* signer = pki_.equivalentSigner.certificate.get();
    const AutoX509Store store = StoreOf({first_});
    // second_ matches the signer's issuer name exactly but is not trusted, so the chain may not
    // end with it.
    const AutoX509Stack untrusted = StackOf({second_});
    const AutoX509Stack chain =
        VerifyCertificateChain(store.get(), signer, untrusted.get(), X509_PURPOSE_ANY);
    // Only the trusted end is checked, which leaves open how many certificates come before it.
    EXPECT_EQ(X509_cmp(chain.At(chain.Count() - 1).get(), first_), 0);
}

// An authority key identifier can name its issuer by directory name and serial number. Equivalence
// may excuse a different name there, but never a different serial. The plain verification refuses
// all three rows, since none of them holds the exact name.
TEST_F(ChainVerificationTest, AuthorityKeyIdentifierNamingAnEquivalentIssuer) {
    const EquivalentPair& pair = pki_.equivalentPair;
    // The serial in the identifier belongs to the issuing certificate, so the right value is that
    // of first_.
    const long pairSerial = ASN1_INTEGER_get(X509_get0_serialNumber(first_));
    struct Case {
        const char* name;
        NameEntries authorityIssuer;
        long authoritySerial;
        std::type_index equivalent;
    };
    // In each row X509_check_issued first reports 31. In the first, the retry with the name
    // replaced succeeds; in the second, the serial is one too high and the retry fails again; in
    // the third, the names are not equivalent and 31 stands. A refused candidate leaves the leaf
    // without an issuer, hence 20.
    const Case cases[] = {
        {"equivalent name, right serial", SubjectEntries(second_), pairSerial, typeid(void)},
        {"equivalent name, wrong serial", SubjectEntries(second_), pairSerial + 1,
         typeid(X509VerifyError<20>)},
        {"unrelated name", {{"CN", "Somebody Else"}}, pairSerial, typeid(X509VerifyError<20>)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const TestCertificate leaf =
            IssuePKICertificate(pair.first, {.subject = {{"CN", "Named Through Key Id"}},
                                             .serialNumber = 30,
                                             .authorityIssuer = row.authorityIssuer,
                                             .authoritySerial = row.authoritySerial});
        X509* certificate = leaf.certificate.get();
        const AutoX509Store store = StoreOf({first_});
        const AutoX509Stack none;
        EXPECT_EQ(ThrownClass([&] {
                      (void)VerifyCertificateChain(store.get(), certificate, none.get(),
                                                   X509_PURPOSE_ANY);
                  }),
                  row.equivalent);
        EXPECT_EQ(ThrownClass([&] {
                      (void)VerifySignerCertificateChain(store.get(), certificate, none.get());
                  }),
                  std::type_index(typeid(X509VerifyError<20>)));
        // Only a copy was changed: the certificate's own identifier still names the same.
        const GENERAL_NAMES* names = X509_get0_authority_issuer(certificate);
        // A certificate without issuer names fails here too, because the count of a null stack is
        // -1.
        ASSERT_EQ(sk_GENERAL_NAME_num(names), 1);
        int type = 0;
        // The name points into the certificate and is not freed here.
        auto* named = static_cast<X509_NAME*>(
            GENERAL_NAME_get0_value(sk_GENERAL_NAME_value(names, 0), &type));
        EXPECT_EQ(X509_NAME_cmp(named, testing_support::MakeTestName(row.authorityIssuer).get()),
                  0);
    }
}

TEST_F(ChainVerificationTest, IssuerNamedOutsideAnyPairIsRefused) {
    // Signed with the pair's key, but under a name that no pair makes equivalent.
    const TestCertificate impostor = MakePKIRoot(
        {.subject = {{"O", "Ferrio Test"}, {"CN", "Site Signing Authority"}}, .serialNumber = 0x3c},
        pki_.equivalentPair.first.key.get());
    const TestCertificate signer =
        IssuePKICertificate(impostor, {.subject = {{"CN", "Impostor Signer"}}, .serialNumber = 31});
    // The impostor is in neither list. The signature would verify with the key of first_, so the
    // refusal rests on the name alone.
    const AutoX509Store store = StoreOf({first_});
    const AutoX509Stack none;
    EXPECT_EQ(ThrownClass([&] {
                  (void)VerifyCertificateChain(store.get(), signer.certificate.get(), none.get(),
                                               X509_PURPOSE_ANY);
              }),
              std::type_index(typeid(X509VerifyError<20>)));
}

// A null store is reported by an exception of its own, not by a verify result such as 20. The
// untrusted stack is null as well, and that must not change the answer.
TEST_F(ChainVerificationTest, NoStoreMeansNoTrustedCertificates) {
    X509* signer = pki_.signer.certificate.get();
    EXPECT_THROW((void)VerifyCertificateChain(nullptr, signer, nullptr, X509_PURPOSE_ANY),
                 NoTrustedCertificates);
    EXPECT_THROW((void)VerifySignerCertificateChain(nullptr, signer, nullptr),
                 NoTrustedCertificates);
}

}  // namespace
