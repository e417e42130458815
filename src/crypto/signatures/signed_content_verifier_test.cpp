/*
 * Streams complete MIME messages through the line, message and part makers into a walk that hands
 * multipart/signed bodies to SignedContentVerifier, then compares the outcome as text. Walk
 * returns an empty string for acceptance and the exception's what() otherwise, so that one table
 * can hold both kinds of result. The messages are signed in process or by the openssl command, and
 * variants are made by replacing text in a finished message. Feeding them in different chunk sizes
 * shows that the outcome does not depend on where the input is cut.
 */
#include "crypto/signatures/signed_content_verifier.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>
#include <string_view>
#include <vector>

#include "crypto/signatures/accepting_policy_test_support.h"
#include "crypto/signatures/multipart_signed_message.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/message_splitter_factories.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "testing/chunked_feed.h"
#include "testing/signed_message_fixture.h"

namespace {

using testing_support::ReplaceAll;
using testing_support::SharedSigningTestPKI;

// The bytes that get signed, header included. The walk sees only the body behind the empty line,
// which it records as "First line of the signed text|second line|"; the "no signed body" case
// feeds these bytes as they are.
constexpr std::string_view kVerifiedContent =
    "Content-Type: text/plain\r\n\r\nFirst line of the signed text\r\nsecond line\r\n";

using signatures_testing::AcceptingPolicy;

// A MIME walk that opens multipart/signed bodies through the seam (and multipart/mixed
// bodies, to hold several signed ones) and keeps the bodies of the other messages.
class SignedWalk : public MessagePartReceiver {
public:
    explicit SignedWalk(SignedContentVerifier& verifier) : signed_(verifier) {}

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view) override {
        return GetIgnoreDataReceiver();
    }
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset) override { return body_; }
    void Finish(StreamOffset) override {}
    // True opens the body as a container of parts. With any other type the answer is false, and
    // the body is to be read as text through StartBody.
    bool StartContainer(StreamOffset, ContentTypeCode code) override {
        return code == ContentTypeCodes::kMultipartSigned ||
               code == ContentTypeCodes::kMultipartMixed;
    }
    void EndContainer(StreamOffset, ContentTypeCode) override {}
    // Only multipart/signed goes through the verifier. A multipart/mixed body gets a splitter that
    // has no link to it, so the outer level of a nested message adds no signed body of its own.
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) override {
        if (code == ContentTypeCodes::kMultipartSigned) return signed_;
        return parts_;
    }
    ContentTypeCode DefaultPartType(ContentTypeCode) override {
        return ContentTypeCodes::kTextPlain;
    }

    std::string bodies;

private:
    // Every body's text, each line ended by "|".
    class Bodies : public LineReceiver {
    public:
        // Writes into the walk's public string, so the text of all the bodies collects there in
        // stream order.
        explicit Bodies(std::string& bodies) : bodies_(bodies) {}
        using LineReceiver::ReceiveText;
        void Start(StreamOffset) override {}
        void ReceiveText(const char* begin, const char* end) override {
            bodies_.append(begin, end);
        }
        void ReceiveLineBreak(StreamOffset, StreamOffset) override { bodies_ += "|"; }
        void Finish(StreamOffset) override {}

    private:
        std::string& bodies_;
    };

    Bodies body_{bodies};
    SignedMessageSplitterFactory signed_;
    DigestSplitterFactory parts_;
};

// Signs with SHA-1 and SHA-256 for the same signer and sends the authority certificate along,
// since the policy is given just the root and the chain between them has to come from the message.
std::string SignHere(std::string_view content) {
    const auto& pki = SharedSigningTestPKI();
    STACK_OF(X509)* extra = sk_X509_new_null();
    sk_X509_push(extra, pki.authority.certificate.get());
    const NamedText message =
        MakeMultipartSignedMessage(NamedText(IANANamedTextEncoding("us-ascii"), content),
                                   {{pki.signer.certificate.get(), {NID_sha1, NID_sha256}}},
                                   pki.signer.key.get(), extra, "", SignerCertificates::Include);
    // Frees the stack alone. sk_X509_push took no reference, so the certificate still belongs to
    // the shared PKI, and sk_X509_pop_free would release it under the other tests.
    sk_X509_free(extra);
    return std::string(message.view());
}

std::string SignWithOpenSSL(std::string_view digest) {
    const auto& pki = SharedSigningTestPKI();
    return testing_support::SignWithOpenSSLCommand(kVerifiedContent, pki.signer,
                                                   {pki.authority.certificate.get()}, digest);
}

// The CR LF after each message belongs to the delimiter that follows it, not to the message. Two
// messages A and B give "--outer", A, "--outer", B, "--outer--", each on lines of their own below
// the header.
std::string Mixed(const std::vector<std::string>& messages) {
    std::string mixed = "Content-Type: multipart/mixed; boundary=outer\r\n\r\n";
    for (const std::string& message : messages) mixed += "--outer\r\n" + message + "\r\n";
    return mixed + "--outer--\r\n";
}

class SignedContentVerifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        policy_.AddTrustedCertificate(SharedSigningTestPKI().root.certificate.get());
    }

    // Walks the message and requires an authorised signer; the refusal's what(), or ""
    // when accepted.
    std::string Walk(std::string_view message, std::size_t chunkSize) {
        // Each stage refers to the one declared before it, from the checker up to the line maker,
        // so this order lets them be destroyed from the input side inwards. The checker and
        // verifier are new for each call; the policy is shared by the whole test.
        SignatureChecker checker;
        SignedContentVerifier verifier(checker, policy_);
        SignedWalk walk(verifier);
        MessagePartMaker parts;
        parts.SetReceiver(walk);
        MessageMaker messages(parts);
        LineMaker lines(messages);
        try {
            testing_support::FeedInChunks(lines, message, chunkSize);
            verifier.RequireAuthorizedSignature();
            // Set on acceptance only. After a refusal it still holds the text of an earlier walk,
            // which is why the tests compare it just for accepted messages.
            bodies_ = walk.bodies;
            return "";
        } catch (const DebuggableException& refusal) {
            // Failed OpenSSL calls leave entries in the thread's error queue, which would
            // otherwise still be there when the next case runs.
            ERR_clear_error();
            return refusal.what();
        }
    }

    AcceptingPolicy policy_;
    std::string bodies_;
};

TEST_F(SignedContentVerifierTest, AWalkVerifiesTheSignedBodyAsItStreams) {
    const std::string signedHere = SignHere(kVerifiedContent);
    struct Case {
        const char* name;
        std::string message;
        // Empty for an accepted message; else the start of the refusal's what() and a text
        // it holds.
        std::string refusalStart;
        std::string refusalHolds;
    };
    // The refusals differ by stage. A changed byte breaks the signature itself, md5 is turned down
    // as an algorithm, and a signature part relabelled as text leaves no signature to verify, just
    // as a message without a signed body does.
    const std::vector<Case> cases = {
        {"signed here", signedHere, "", ""},
        {"signed by openssl", SignWithOpenSSL("sha256"), "", ""},
        {"bare LF line ends", ReplaceAll(signedHere, "\r\n", "\n"), "", ""},
        {"one changed content byte", ReplaceAll(signedHere, "second line", "Second line"),
         "class NoAuthorizedSignature (", "(class PKCS7SignatureVerifyFailed))"},
        {"md5 only", SignWithOpenSSL("md5"),
         "class NoAuthorizedSignature (Digest Algorithm \"md5\" not allowed or invalid)", ""},
        {"signature part as text",
         ReplaceAll(signedHere, "Content-Type: application/x-pkcs7-signature",
                    "Content-Type: text/plain"),
         "class NoVerifiedSignature", ""},
        {"no signed body", std::string(kVerifiedContent), "class NoVerifiedSignature", ""},
    };
    for (const Case& row : cases) {
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunkSize));
            const std::string refusal = Walk(row.message, chunkSize);
            if (row.refusalStart.empty()) {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(bodies_, "First line of the signed text|second line|");
            } else if (row.refusalHolds.empty()) {
                EXPECT_EQ(refusal, row.refusalStart);
            } else {
                // rfind with position 0 can match only at the start, so this is a prefix test that
                // does not search the rest of the string.
                EXPECT_EQ(refusal.rfind(row.refusalStart, 0), 0u) << refusal;
                EXPECT_NE(refusal.find(row.refusalHolds), std::string::npos) << refusal;
            }
        }
    }
}

TEST_F(SignedContentVerifierTest, EverySignedBodyOfAWalkMustHaveAnAuthorizedSigner) {
    const std::string good = SignHere(kVerifiedContent);
    const std::string changed = ReplaceAll(good, "second line", "Second line");
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::string refusalHolds;  // empty when accepted
    };
    // With the changed body first, the refusal comes while the message is still being fed, when
    // the second body asks for its digest receiver. With the changed body last, it comes from the
    // final RequireAuthorizedSignature.
    const std::vector<Case> cases = {
        {"two sound bodies", {good, SignHere("Content-Type: text/plain\r\n\r\nother\r\n")}, ""},
        {"changed body first", {changed, good}, "PKCS7SignatureVerifyFailed"},
        {"changed body last", {good, changed}, "PKCS7SignatureVerifyFailed"},
    };
    for (const Case& row : cases) {
        // A delimiter line such as "--outer" with its CR LF has 9 bytes, so chunks of 7 always cut
        // it.
        for (const std::size_t chunkSize : {std::size_t{7}, testing_support::kWholeInput}) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunkSize));
            const std::string refusal = Walk(Mixed(row.messages), chunkSize);
            if (row.refusalHolds.empty()) {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(bodies_, "First line of the signed text|second line|other|");
            } else {
                EXPECT_NE(refusal.find(row.refusalHolds), std::string::npos) << refusal;
            }
        }
    }
}

}  // namespace
