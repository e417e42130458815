/*
 * Checks the test certificate builders against OpenSSL's own verifier and accessors. The chain and
 * signer tests go through one helper that builds a fresh trust store for each call, so no verdict
 * depends on an earlier one. The signer, equivalent pair and reference file tests read the shared
 * PKI through borrowed pointers and leave it unchanged, while the others build their own
 * certificates or names.
 */
#include "testing/test_pki.h"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <iterator>

#include "testing/scratch_directory.h"

namespace testing_support {
namespace {

// Plain OpenSSL verification: the verify result code, X509_V_OK when the chain holds.
int PlainVerify(X509* leaf, const std::vector<X509*>& trusted,
                const std::vector<X509*>& untrusted) {
    // The store takes its own reference to each trusted certificate, while the stack below holds
    // bare pointers. The caller's certificates must therefore outlive this call.
    X509_STORE* store = X509_STORE_new();
    for (X509* certificate : trusted) X509_STORE_add_cert(store, certificate);
    STACK_OF(X509)* between = sk_X509_new_null();
    for (X509* certificate : untrusted) sk_X509_push(between, certificate);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store, leaf, between);
    // The error code lives in the context, so it is read before the context is freed. Zero and
    // negative returns both count as failure.
    const int result =
        X509_verify_cert(context) > 0 ? X509_V_OK : X509_STORE_CTX_get_error(context);
    X509_STORE_CTX_free(context);
    // Frees the stack alone; sk_X509_pop_free would also release certificates that the caller
    // still owns.
    sk_X509_free(between);
    X509_STORE_free(store);
    return result;
}

TEST(TestPKITest, ChainsOfEachLengthVerifyToTheirRoot) {
    for (int length : {3, 4, 5}) {
        SCOPED_TRACE(length);
        const TestChain chain = MakeTestChain(length, "Chain");
        // Fatal on a mismatch, so the accessors below never run on a chain of the wrong length.
        ASSERT_EQ(chain.certificates.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(PlainVerify(chain.Leaf(), {chain.Root()}, chain.Intermediates()), X509_V_OK);
        // X509_check_ca returns 0 for a certificate that may not act as a CA.
        EXPECT_EQ(X509_check_ca(chain.Leaf()), 0);
    }
}

TEST(TestPKITest, SignersVerifyOrFailByValidity) {
    const TestPKI& pki = SharedTestPKI();
    struct Case {
        const char* name;
        X509* signer;
        int expected;
    };
    // The revoked signer is expected to pass: PlainVerify loads no revocation list and sets no CRL
    // flag, so OpenSSL checks only signatures, validity and the chain itself.
    const Case cases[] = {
        {"valid", pki.signer.certificate.get(), X509_V_OK},
        {"expired", pki.expiredSigner.certificate.get(), X509_V_ERR_CERT_HAS_EXPIRED},
        {"future", pki.futureSigner.certificate.get(), X509_V_ERR_CERT_NOT_YET_VALID},
        {"revoked (no list)", pki.revokedSigner.certificate.get(), X509_V_OK},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlainVerify(row.signer, {pki.root.certificate.get()},
                              {pki.registrar.certificate.get()}),
                  row.expected);
    }
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(pki.revokedSigner.certificate.get())),
              TestPKI::kRevokedSerial);
}

// Issuer and serial alone cannot tell these two certificates apart; only the subject does. Because
// they share a key, a signature made under one name also verifies with the other's certificate.
TEST(TestPKITest, EquivalentPairSharesIssuerSerialAndKeyButNotSubject) {
    const EquivalentPair& pair = SharedTestPKI().equivalentPair;
    X509* first = pair.first.certificate.get();
    X509* second = pair.second.certificate.get();
    EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(first), X509_get_issuer_name(second)), 0);
    EXPECT_EQ(ASN1_INTEGER_cmp(X509_get0_serialNumber(first), X509_get0_serialNumber(second)), 0);
    EXPECT_EQ(EVP_PKEY_eq(X509_get0_pubkey(first), X509_get0_pubkey(second)), 1);
    EXPECT_NE(X509_NAME_cmp(X509_get_subject_name(first), X509_get_subject_name(second)), 0);
    // The signer under the second name is signed by the shared key.
    EXPECT_EQ(
        X509_verify(SharedTestPKI().equivalentSigner.certificate.get(), X509_get0_pubkey(first)),
        1);
}

TEST(TestPKITest, NamesKeepStringTypesAndGroups) {
    const TestName name = MakeTestName({
        {"CN", "one", NameStringType::UTF8},
        {"OU", "two", NameStringType::Printable, NameGroup::WithPrevious},
        {"emailAddress", "a@b", NameStringType::IA5},
    });
    ASSERT_EQ(X509_NAME_entry_count(name.get()), 3);
    const int expectedTypes[] = {V_ASN1_UTF8STRING, V_ASN1_PRINTABLESTRING, V_ASN1_IA5STRING};
    // X509_NAME_ENTRY_set gives the index of the entry's relative distinguished name. WithPrevious
    // puts OU into CN's group, so both report 0, and emailAddress opens group 1.
    const int expectedGroups[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
        EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(entry)), expectedTypes[i]);
        EXPECT_EQ(X509_NAME_ENTRY_set(entry), expectedGroups[i]);
    }
}

TEST(TestPKITest, AuthorityIssuerAndSerialGoIntoTheKeyIdentifier) {
    // The issuer is named Root but the identifier is told Other, so a builder that merely copied
    // the real issuer's name would fail here.
    const TestCertificate root = MakePKIRoot({.subject = {{"CN", "Root"}}});
    const TestCertificate issued = IssuePKICertificate(
        root,
        {.subject = {{"CN", "Leaf"}}, .authorityIssuer = {{"CN", "Other"}}, .authoritySerial = 77});
    const GENERAL_NAMES* names = X509_get0_authority_issuer(issued.certificate.get());
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(sk_GENERAL_NAME_num(names), 1);
    int type = 0;
    // The pointer is borrowed from the certificate and is a name only if the type is GEN_DIRNAME,
    // hence the fatal check before it is used.
    auto* directory =
        static_cast<X509_NAME*>(GENERAL_NAME_get0_value(sk_GENERAL_NAME_value(names, 0), &type));
    ASSERT_EQ(type, GEN_DIRNAME);
    EXPECT_EQ(X509_NAME_cmp(directory, MakeTestName({{"CN", "Other"}}).get()), 0);
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_authority_serial(issued.certificate.get())), 77);
    // Key ids still tie the two together.
    EXPECT_EQ(ASN1_OCTET_STRING_cmp(X509_get0_authority_key_id(issued.certificate.get()),
                                    X509_get0_subject_key_id(root.certificate.get())),
              0);
}

TEST(TestPKITest, ReferenceFilesHoldThePEMsInOrder) {
    const ScratchDirectory scratch;
    const TestPKI& pki = SharedTestPKI();
    const auto path = WriteReferenceCertificates(
        scratch.Path(), "pairs.pem",
        {pki.equivalentPair.first.certificate.get(), pki.equivalentPair.second.certificate.get()});
    EXPECT_EQ(path, scratch.Path() / "Reference" / "pairs.pem");
    // Binary mode keeps line endings as written, so the comparison is byte for byte and also
    // catches swapped or extra PEM blocks.
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, CertificatePEM(pki.equivalentPair.first.certificate.get()) +
                        CertificatePEM(pki.equivalentPair.second.certificate.get()));
}

}  // namespace
}  // namespace testing_support
