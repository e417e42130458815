/*
 * Checks which signers and which messages VerifySignedData accepts, and how SignedRecordEntity
 * rebuilds a record from MIME text. The signer tests sign one fixed record with different
 * certificates of the shared test deployment and compare either the parsed attributes or the text
 * of the policy's rejection. The entity test needs no certificates: it feeds plain MIME text
 * straight into the receivers that verification also uses.
 */
#include "propagation/userdata/signed_data_verification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/signatures/signature_errors.h"
#include "data/codecs/base64_codec.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "propagation/userdata/signed_record_entity.h"
#include "testing/chunked_feed.h"
#include "testing/signed_message_fixture.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using signed_data_test_support::Deployment;
using signed_data_test_support::DeploymentContext;
using ::testing::HasSubstr;
using testing_support::MakeSignedAttributeRecord;
using testing_support::SignAttributeRecord;
using testing_support::SignTestMessage;
using testing_support::TestCertificate;

// Attribute numbers 10 and 13 are a line feed and a carriage return in the record, and
// the values hold line breaks of their own.
const SignedAttributes kRecordValues = {{0, "site\r\n"}, {10, "a\nb"}, {13, "\r"}};

// Encodes the same table the tests compare against, so the signed record and the expected result
// cannot drift apart.
std::string Record() {
    testing_support::SignedRecordEntries entries(kRecordValues.begin(), kRecordValues.end());
    return MakeSignedAttributeRecord(entries);
}

// Keeps the built-in certificates installed while a test body runs; they must be in place before
// DeploymentContext verifies the masthead.
class SignedDataVerificationTest : public ::testing::Test {
protected:
    BuiltInCertificates builtIn_;
};

// Signs the same record with each signer and expects either the record back or a particular reason
// for refusal. Matching the reason matters: a signer refused for a missing issuer would otherwise
// pass as one refused for its depth.
TEST_F(SignedDataVerificationTest, AcceptsSignersTheMastheadVouchesForAtTheirDepth) {
    const auto& d = Deployment();
    // Bears the common name ServerSigningCertificate but comes from the registrar of a different
    // PKI, so the row shows that a name without a chain to the deployment gains nothing.
    const TestCertificate stranger = testing_support::IssuePKICertificate(
        testing_support::SharedTestPKI().registrar,
        {.subject = {{"CN", "ServerSigningCertificate"}}, .serialNumber = 0x71});
    const auto& authority = testing_support::SharedContentAuthority();
    // A publisher of another site, whose registrar the content root also issued.
    const TestCertificate publisher = testing_support::IssuePKICertificate(
        authority.registrar1, {.subject = {{"CN", "Publisher"}}, .serialNumber = 0x72});
    // The table below keeps the raw pointer from get(), so this stack has to outlive the loop over
    // the cases.
    AutoX509Stack intermediate;
    intermediate.Push(d.intermediate.certificate.get());

    struct Case {
        const char* name;
        // A reference, not a copy: the signers are the shared deployment's certificates or the
        // locals declared above, and both outlive the table.
        const TestCertificate& signer;
        std::vector<X509*> carried;
        // Certificates the context offers besides those the signature carries.
        STACK_OF(X509) * offered;
        // "" when accepted, else a text of the rejection.
        std::string refusal;
    };
    // The deep signer appears three times to separate finding the chain from judging it. With the
    // intermediate carried by the signature or offered by the context, the chain builds and is
    // refused for its depth; with neither, chain building itself fails and the text is X509Verify.
    const std::vector<Case> cases = {
        {"the site certificate", d.site, {}, nullptr, ""},
        {"server signing certificate under the site", d.serverSigning, {}, nullptr, ""},
        {"expired server signing certificate", d.expiredServerSigning, {}, nullptr, ""},
        {"operator under the site",
         d.operatorSigner,
         {},
         nullptr,
         "SecurityDataSignatureHasUnexpectedSigner"},
        {"one level too deep",
         d.deepSigner,
         {d.intermediate.certificate.get()},
         nullptr,
         "SecurityDataSignatureHasUnexpectedChainDepth"},
        {"too deep with the intermediate from the context",
         d.deepSigner,
         {},
         intermediate.get(),
         "SecurityDataSignatureHasUnexpectedChainDepth"},
        {"intermediate missing", d.deepSigner, {}, nullptr, "X509Verify"},
        {"issued by the root itself",
         d.rootIssued,
         {},
         nullptr,
         "SecurityDataSignatureHasUnexpectedChainDepth"},
        {"outside the deployment", stranger, {}, nullptr, "X509Verify"},
        {"under another registrar of the same root",
         publisher,
         {authority.registrar1.certificate.get()},
         nullptr,
         "SecurityDataSignatureIsOutsideTrustedChain"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const SecureDataContext context = DeploymentContext(row.offered);
        const std::string message = SignAttributeRecord(Record(), row.signer, row.carried);
        if (row.refusal.empty()) {
            EXPECT_EQ(VerifySignedData(context, message), kRecordValues);
            continue;
        }
        try {
            (void)VerifySignedData(context, message);
            // Reached when verification returned although a refusal was expected. ADD_FAILURE does
            // not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const NoAuthorizedSignature& refusal) {
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(refusal.Failure(), nullptr);
            EXPECT_THAT(refusal.Failure()->What(), HasSubstr(row.refusal));
        }
    }
}

TEST_F(SignedDataVerificationTest, RefusesWhatIsNotASoundSignature) {
    const auto& d = Deployment();
    const std::string sound = SignAttributeRecord(Record(), d.site);
    // The search for the blank line starts at the word base64, so it finds the end of that part's
    // headers and not an earlier blank line. Adding 4 steps over the two CR LF pairs to the first
    // character of the body, whose lowest bit is then flipped.
    std::string changed = sound;
    // One base64 character of the record, inside the signed part.
    changed[changed.find("\r\n\r\n", changed.find("base64")) + 4] ^= 1;
    // ReadSigned is not called on this masthead, so a context made from it has no site certificate
    // to accept and even the sound message is refused.
    const Masthead unread;

    struct Case {
        const char* name;
        std::string message;
        bool mastheadRead;
    };
    const std::vector<Case> cases = {
        {"empty text", "", true},
        {"not signed", "Content-Type: text/plain\r\n\r\nrecord\r\n", true},
        {"content changed after signing", changed, true},
        {"no masthead to trust", sound, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const SecureDataContext context =
            row.mastheadRead ? DeploymentContext() : SecureDataContext(nullptr, nullptr, unread);
        // Text with no signature at all ends in the same exception type as a signature that fails,
        // so callers need not tell the two apart.
        EXPECT_THROW((void)VerifySignedData(context, row.message), NoAuthorizedSignature);
    }
}

TEST_F(SignedDataVerificationTest, ReadsARecordCarriedWithoutTransferEncoding) {
    // Without line-break bytes the record can stand in the body as it is.
    const SignedAttributes values = {{1, "x"}, {2, "yz"}};
    // Attribute numbers 1 and 2 are chosen with care: a 10 would put a lone line feed into the
    // body, which the entity would give back as CR LF.
    const std::string record = MakeSignedAttributeRecord({{1, "x"}, {2, "yz"}});
    const std::string message = SignTestMessage(
        "Content-Type: application/octet-stream\r\n\r\n" + record, Deployment().site, {});
    EXPECT_EQ(VerifySignedData(DeploymentContext(), message), values);
}

// Feeds the same entity in pieces of different sizes, so that header names, the folded value and
// base64 groups get cut at different places. The break after 10 characters also splits a base64
// group: two groups of four, then two characters of the third.
TEST(SignedRecordEntityTest, DecodesTheBodyInEveryChunking) {
    const std::string record = Record();
    const std::string base64 = Base64EncodeBytes(record.data(), record.data() + record.size());
    // A folded header and the base64 text broken over lines with LF alone.
    const std::string entity =
        "Content-Type: application/octet-stream\n"
        "Content-Transfer-Encoding:\n BASE64 \n\n" +
        base64.substr(0, 10) + "\n" + base64.substr(10) + "\n";
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        SignedRecordEntity received;
        MessageMaker messages(received);
        LineMaker lines(messages);
        testing_support::FeedInChunks(lines, entity, chunk);
        EXPECT_EQ(received.Record(), record);
    }
}

}  // namespace
