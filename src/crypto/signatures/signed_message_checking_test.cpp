/*
 * Runs multipart/signed messages through line and MIME parsing and SignedMessageMaker into a
 * SignatureChecker, then authorises the signers with an accepting policy. Check turns the outcome
 * into text, empty for acceptance and the exception's what() otherwise. One maker and one checker
 * serve all the messages of a test, so the rows also show that a new message drops the state of
 * the last. The signers come from a PKI that is built once and shared, and most messages are fed
 * in several chunk sizes.
 */
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/signatures/accepting_policy_test_support.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/chunked_feed.h"
#include "testing/mime_recorders.h"
#include "testing/signed_message_fixture.h"
#include "testing/test_crls.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::MakePKIRoot;
using testing_support::ReplaceAll;
using testing_support::TestCertificate;

constexpr std::string_view kCheckedContent =
    "Content-Type: text/plain\n\nFirst line of the signed text\nsecond line\n";
// Used both for the certificate of revokedSigner and for the CRL entry; the revocation matches
// only while the two are equal.
constexpr long kRevokedSerial = 0x41;

// Accepts every signer whose chain verified and was not revoked.
using signatures_testing::AcceptingPolicy;

// A root with an authority under it and signers under the authority; the revoked one is
// listed by a CRL that only the in-process signer carries. Its own keys keep the
// process-wide revocation registry apart from other tests' lists.
struct SigningPKI {
    // Members are initialised in declaration order and each certificate is issued from an earlier
    // one, so the root must stay ahead of the authority, and the authority ahead of its signers.
    TestCertificate root = MakePKIRoot({.subject = {{"CN", "Signing Root"}},
                                        .serialNumber = 1,
                                        .role = CertificateRole::Authority});
    TestCertificate authority = IssuePKICertificate(root, {.subject = {{"CN", "Signing Authority"}},
                                                           .serialNumber = 2,
                                                           .role = CertificateRole::Authority});
    TestCertificate signer =
        IssuePKICertificate(authority, {.subject = {{"CN", "Signer"}}, .serialNumber = 3});
    // Valid from 48 to 24 hours ago, so only the dates set it apart from the sound signer; issuer
    // and role are the same.
    TestCertificate expiredSigner =
        IssuePKICertificate(authority, {.subject = {{"CN", "Expired Signer"}},
                                        .serialNumber = 4,
                                        .notBefore = std::chrono::hours(-48),
                                        .notAfter = std::chrono::hours(-24)});
    TestCertificate revokedSigner = IssuePKICertificate(
        authority, {.subject = {{"CN", "Revoked Signer"}}, .serialNumber = kRevokedSerial});
    // Its root is a temporary that no policy is ever given. Messages signed with it still carry
    // the other authority's certificate, so no chain to the trusted root can be built.
    TestCertificate stranger =
        IssuePKICertificate(MakePKIRoot({.subject = {{"CN", "Stranger Root"}},
                                         .serialNumber = 9,
                                         .role = CertificateRole::Authority}),
                            {.subject = {{"CN", "Stranger"}}, .serialNumber = 10});
};

// Built on the first call and then kept for the whole process, so every test sees the same keys,
// and certificates can be passed on as plain pointers.
const SigningPKI& Pki() {
    static const SigningPKI pki;
    return pki;
}

// A message made by the openssl command, which writes its own MIME structure.
std::string SignWithOpenSSL(const TestCertificate& signer, std::string_view digest) {
    return testing_support::SignWithOpenSSLCommand(kCheckedContent, signer,
                                                   {Pki().authority.certificate.get()}, digest);
}

// A message signed here, whose signature also carries the authority's CRL of the revoked
// signer.
std::string SignCarryingCRL(const TestCertificate& signer) {
    // The list is issued by the authority that also issued the signers, as a CRL counts only for
    // certificates of its own issuer.
    const testing_support::TestCRL crl =
        testing_support::MakeTestCRL(Pki().authority, {.revoked = {{kRevokedSerial}}});
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, Pki().authority.certificate.get());
    BIO* content =
        BIO_new_mem_buf(kCheckedContent.data(), static_cast<int>(kCheckedContent.size()));
    // PKCS7_TEXT puts a text/plain header in front of the content before it is signed.
    // SMIME_write_PKCS7 below needs the same flags, or the written part would differ from the
    // signed bytes.
    PKCS7* signature = PKCS7_sign(signer.certificate.get(), signer.key.get(), chain, content,
                                  PKCS7_DETACHED | PKCS7_TEXT);
    sk_X509_free(chain);
    // The CRL can be added after signing because a signer's signature does not cover the
    // certificates and CRLs that travel beside it.
    if (!signature || PKCS7_add_crl(signature, crl.get()) != 1) {
        throw std::runtime_error("PKCS7_sign");
    }
    BIO* out = BIO_new(BIO_s_mem());
    // Signing has read the content to its end. Without this rewind the message would be written
    // with an empty signed part.
    static_cast<void>(BIO_reset(content));
    SMIME_write_PKCS7(out, signature, content, PKCS7_DETACHED | PKCS7_TEXT);
    char* data = nullptr;
    // The pointer leads into the memory of the BIO, so the bytes are copied into the string before
    // the BIO is freed.
    const long size = BIO_get_mem_data(out, &data);
    std::string message(data, static_cast<std::size_t>(size));
    BIO_free(out);
    BIO_free(content);
    PKCS7_free(signature);
    return message;
}

// Pushes the message through the maker in chunks of the given size.
void Feed(SignedMessageMaker& maker, std::string_view message, std::size_t chunkSize) {
    MessageMaker messages(maker);
    LineMaker lines(messages);
    testing_support::FeedInChunks(lines, message, chunkSize);
}

class SignedMessageCheckingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        policy_.AddTrustedCertificate(Pki().root.certificate.get());
    }

    // Feeds, verifies and authorises; the refusal's what(), or "" when accepted.
    std::string Check(std::string_view message, std::size_t chunkSize) {
        try {
            Feed(maker_, message, chunkSize);
            // Verification has already happened, in the maker's Finish during Feed. What remains
            // is the policy's decision on the verified signers and the demand that one of them was
            // authorised.
            checker_.Authorize(policy_);
            checker_.RequireAuthorizedSignature();
            return "";
        } catch (const DebuggableException& refusal) {
            return refusal.what();
        }
    }

    // The maker keeps pointers to the content receiver and the checker, so both are declared
    // before it and outlive it.
    AcceptingPolicy policy_;
    SignatureChecker checker_;
    testing_support::LineBytes content_;
    SignedMessageMaker maker_;
};

TEST_F(SignedMessageCheckingTest, AcceptsSoundMessagesAndRefusesDoubtfulOnes) {
    const std::string bySha256 = SignWithOpenSSL(Pki().signer, "sha256");
    // Takes a copy and changes one letter without changing the length, so the MIME structure stays
    // intact and only the content digest differs.
    const auto flipped = [](std::string message) {
        const std::size_t at = message.find("second line");
        message[at] = 'S';
        return message;
    };
    const std::string signaturePart = "application/x-pkcs7-signature";
    struct Case {
        const char* name;
        std::string message;
        // Empty for an accepted message, else what the refusal's what() holds.
        std::string refusal;
    };
    // Each refused row stops at a different step. With micalg changed to sha1 no SHA-256 digest is
    // computed, so the signature has nothing to be verified against; multipart/mixed is refused in
    // StartBody, before any digesting. Error 10 is OpenSSL's code for an expired certificate.
    const std::vector<Case> cases = {
        {"openssl sha256", bySha256, ""},
        {"openssl sha1", SignWithOpenSSL(Pki().signer, "sha1"), ""},
        {"bare LF line ends", ReplaceAll(bySha256, "\r\n", "\n"), ""},
        {"one content byte changed", flipped(bySha256), "class PKCS7SignatureVerifyFailed"},
        {"md5 only", SignWithOpenSSL(Pki().signer, "md5"),
         "class NoAuthorizedSignature (Digest Algorithm \"md5\" not allowed or invalid)"},
        {"signer outside the trusted root", SignWithOpenSSL(Pki().stranger, "sha256"),
         "class NoAuthorizedSignature (class X509VerifyError<"},
        {"expired signer", SignWithOpenSSL(Pki().expiredSigner, "sha256"), "X509VerifyError<10>"},
        {"revoked signer carrying its CRL", SignCarryingCRL(Pki().revokedSigner),
         "CertificateRevoked"},
        {"CRL-carrying message of a sound signer", SignCarryingCRL(Pki().signer), ""},
        {"signature part as text", ReplaceAll(bySha256, signaturePart, "text/plain"),
         "class NoVerifiedSignature"},
        {"micalg naming another digest", ReplaceAll(bySha256, "micalg=\"sha-256\"", "micalg=sha1"),
         "class NoVerifiedSignature"},
        {"not multipart/signed", ReplaceAll(bySha256, "multipart/signed", "multipart/mixed"),
         "class NotASignedMessage"},
    };
    maker_.Initialize(content_, checker_);
    for (const Case& row : cases) {
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunkSize));
            const std::string refusal = Check(row.message, chunkSize);
            if (row.refusal.empty()) {
                EXPECT_EQ(refusal, "");
                // Every accepted message has one signer, so a count above 1 would mean that a
                // chain of an earlier row had survived.
                EXPECT_EQ(checker_.AuthorizedChains().size(), 1u);
            } else {
                // A search rather than a comparison, because NoAuthorizedSignature wraps the text
                // of the underlying reason.
                EXPECT_NE(refusal.find(row.refusal), std::string::npos) << refusal;
            }
        }
    }
}

TEST_F(SignedMessageCheckingTest, ContentPassesOnWithItsOwnLineBreaks) {
    const std::string message = ReplaceAll(SignWithOpenSSL(Pki().signer, "sha256"), "\r\n", "\n");
    maker_.Initialize(content_, checker_);
    for (const std::size_t chunkSize : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunkSize);
        EXPECT_EQ(Check(message, chunkSize), "");
        EXPECT_NE(content_.bytes.find("First line of the signed text\r\nsecond line"),
                  std::string::npos)
            << content_.bytes;
    }
}

TEST_F(SignedMessageCheckingTest, ANewMessageNeverReportsTheLastMessagesReason) {
    maker_.Initialize(content_, checker_);
    // An assertion rather than an expectation: if this message were accepted, there would be no
    // earlier reason to leak and the rest would prove nothing.
    ASSERT_NE(Check(SignWithOpenSSL(Pki().signer, "md5"), testing_support::kWholeInput), "");
    // A refusal kept but not reported, because the checker went on to the next message.
    Feed(maker_, SignWithOpenSSL(Pki().signer, "md5"), testing_support::kWholeInput);
    const std::string unsigned_ = ReplaceAll(SignWithOpenSSL(Pki().signer, "sha256"),
                                             "application/x-pkcs7-signature", "text/plain");
    // Compared in full, since a leftover md5 reason would show up as NoAuthorizedSignature with
    // that text.
    EXPECT_EQ(Check(unsigned_, testing_support::kWholeInput), "class NoVerifiedSignature");
}

}  // namespace
