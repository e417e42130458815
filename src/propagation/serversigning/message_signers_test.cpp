/*
 * Checks the sharing of digests among a chain's certificates, first on stacks built by hand and
 * then on a chain read from the database. The last test goes on to sign a message with the
 * resulting signers and has OpenSSL verify it. Signers are compared by chain position and digest
 * numbers, which keeps the expected tables free of pointers.
 */
#include "propagation/serversigning/message_signers.h"

#include <gtest/gtest.h>
#include <openssl/pkcs7.h>
#include <openssl/x509_vfy.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crypto/signatures/multipart_signed_message.h"
#include "propagation/serversigning/server_signing_test_support.h"

namespace {

using namespace server_signing_test_support;

// Each signer as its certificate's position in the chain and its digests.
using Described = std::vector<std::pair<int, std::set<int>>>;

Described Describe(const std::vector<MessageSigner>& signers, const STACK_OF(X509) * chain) {
    Described described;
    for (const MessageSigner& signer : signers) {
        // Stays -1 for a signer whose certificate is not in the chain, which no expected row
        // contains.
        int position = -1;
        for (int i = 0; i < sk_X509_num(chain); ++i) {
            // Compares pointers, not contents: signers must borrow the chain's own certificate
            // objects.
            if (sk_X509_value(chain, i) == signer.certificate) position = i;
        }
        described.emplace_back(position, signer.digestAlgorithms);
    }
    return described;
}

TEST(MessageSigners, FirstCertificateSignsSha256AndTheOthersTheRest) {
    const SigningCertificates& c = Certificates();
    const std::vector<std::string> accepted = {"sha256", "sha1"};
    struct Case {
        const char* name;
        std::vector<const TestCertificate*> chain;
        std::vector<std::string> digests;
        Described signers;
    };
    // 672 and 64 are OpenSSL's numbers for sha256 and sha1. In the three-certificate row, position
    // 0 takes sha256 and positions 1 and 2 both take sha1. Without sha256 there is nothing to set
    // apart, so position 0 signs sha1 as well.
    const std::vector<Case> cases = {
        {"one certificate", {&c.signer}, accepted, {{0, {672}}, {0, {64}}}},
        {"two certificates", {&c.signer, &c.companion}, accepted, {{0, {672}}, {1, {64}}}},
        {"three certificates",
         {&c.signer, &c.companion, &c.stray1},
         accepted,
         {{0, {672}}, {1, {64}}, {2, {64}}}},
        {"two certificates without sha256",
         {&c.signer, &c.companion},
         {"sha1"},
         {{0, {64}}, {1, {64}}}},
        {"sha256 after sha1",
         {&c.signer, &c.companion},
         {"sha1", "sha256"},
         {{0, {672}}, {1, {64}}}},
        {"no certificate", {}, accepted, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Has to outlive the signers, which only point into it.
        AutoX509Stack chain;
        for (const TestCertificate* certificate : row.chain)
            chain.Push(certificate->certificate.get());
        EXPECT_EQ(Describe(MakeMessageSigners(chain.get(), row.digests), chain.get()), row.signers);
    }
}

// The number of signer infos of an S/MIME message that OpenSSL verifies against the
// authority; -1 when it does not verify.
int VerifiedSignerInfos(const std::string& message, const TestCertificate& authority) {
    // The BIO reads the message in place without copying it, so the message must stay alive until
    // the BIO is freed.
    BIO* in = BIO_new_mem_buf(message.data(), static_cast<int>(message.size()));
    // Filled by SMIME_read_PKCS7 when the message carries its content apart from the signature;
    // otherwise it stays null.
    BIO* content = nullptr;
    PKCS7* signature = SMIME_read_PKCS7(in, &content);
    X509_STORE* store = X509_STORE_new();
    X509_STORE_add_cert(store, authority.certificate.get());
    // No extra certificates are passed, so the signers' certificates must come from the signature
    // itself. PKCS7_verify returns 1 only when the signature of each signer holds.
    const bool verified =
        signature && PKCS7_verify(signature, nullptr, store, content, nullptr, PKCS7_BINARY) == 1;
    // The signer infos belong to the signature, so they are counted before it is freed.
    const int infos = verified ? sk_PKCS7_SIGNER_INFO_num(PKCS7_get_signer_info(signature)) : -1;
    X509_STORE_free(store);
    PKCS7_free(signature);
    BIO_free(content);
    BIO_free(in);
    return infos;
}

class BuildMessageSignersTest : public ServerSigningTest {};

TEST_F(BuildMessageSignersTest, SignersOfTheChainSignAMessageWithTheServerKey) {
    const SigningCertificates& c = Certificates();
    StoreSigningCertificates({&c.signer, &c.companion});
    const ServerSigners built = BuildMessageSigners(*database_, c.signer.certificate.get());
    EXPECT_EQ(DER(built.chain.get()), (std::vector<std::string>{DER(c.signer), DER(c.companion)}));
    EXPECT_EQ(Describe(built.signers, built.chain.get()), (Described{{0, {672}}, {1, {64}}}));

    // One private key signs for both certificates, so the companion has to certify the same key as
    // the signer for both signer infos to verify.
    const NamedText message = MakeMultipartSignedMessage(
        NamedText(IANANamedTextEncoding("us-ascii"), "subscribe\r\n"), built.signers,
        c.signer.key.get(), built.chain.get(), "", SignerCertificates::Include);
    EXPECT_EQ(VerifiedSignerInfos(std::string(message.view()), c.siteAuthority), 2);
}

}  // namespace
