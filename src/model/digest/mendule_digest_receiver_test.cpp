/*
 * Feeds generated digests through the line, message and part layers into a real receiver, then
 * looks at what a recording handler was given and what landed in the problem report. Most tests
 * read the same bytes once per chunk size, so that a header or line cut between two chunks is
 * covered too. Expectations are written against Mendule ids, which the handler keeps in arrival
 * order and as a map to the finished objects. The signature test also changes the process-wide
 * revocation registry, which outlives a single run.
 */
#include "model/digest/mendule_digest_receiver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/pkcs7.h>

#include "crypto/holders/certificate_stack.h"
#include "crypto/revocation/revocation_registry.h"
#include "crypto/startup/crypto_startup.h"
#include "data/codecs/base64_codec.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "model/digest/recording_handler_test_support.h"
#include "testing/chunked_feed.h"
#include "testing/log_capture.h"
#include "testing/signed_message_fixture.h"
#include "testing/site_folder_generator.h"
#include "testing/test_crls.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::CertificateRole;
using testing_support::DigestMessage;
using testing_support::GeneratedMendule;
using testing_support::IssueTestCertificate;
using testing_support::MakeSignedDataCarrying;
using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::MenduleMessage;
using testing_support::ReplaceAll;
using testing_support::SignedMessage;
using testing_support::TestCertificate;
using testing_support::TestCRL;
using testing_support::TestPKCS7;

// One digest file's bytes, fed in chunks through the MIME layers into a receiver.
struct DigestRun {
    // Both outlive the receiver, which holds references to them and exists only inside Read.
    RecordingMenduleHandler handler;
    SiteProblemReport problems;

    // The layers are built back to front, since each takes the next one by reference: lines feed
    // the message, the message feeds the parts and the parts feed the receiver. A fresh receiver
    // is made per call, as one serves a single file.
    void Read(std::string_view digest, std::size_t chunkSize) {
        MenduleDigestReceiver receiver({.FileName = "site.mnd", .SiteName = "Site", .SiteID = 7},
                                       handler, problems);
        MessagePartMaker parts;
        parts.SetReceiver(receiver);
        MessageMaker message(parts);
        LineMaker lines(message);
        testing_support::FeedInChunks(lines, digest, chunkSize);
    }
};

// Every chunk size gives the same reading; the result of the last one is returned.
DigestRun ReadInChunks(std::string_view digest) {
    // Each chunk size gets a new run, so ids and problems do not pile up across the rounds.
    DigestRun last;
    for (std::size_t chunkSize : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunkSize);
        DigestRun run;
        run.handler.failSubjects = last.handler.failSubjects;
        run.Read(digest, chunkSize);
        last = std::move(run);
    }
    return last;
}

// Mendules 10 and 11 sit two digests deep and 12 only one, placed after the inner digest so that
// it also shows the level being taken off again.
TEST(MenduleDigestReceiver, NestedDigestsPassRelevanceOutermostFirstAndInnermostPeriod) {
    const std::string digest = DigestMessage(
        {{"X-Relevant-When", "outer 1"},
         {"X-Relevant-When", "outer 2"},
         {"X-Relevance-Child-Evaluation-Period", "02:00:00"}},
        {DigestMessage(
             {{"X-Relevant-When", "inner"},
              {"X-Relevance-Child-Evaluation-Period", "not a period"}},
             {MenduleMessage({"10", "Inherits", {{"X-Relevant-When", "own"}}}),
              MenduleMessage({"11", "Keeps", {{"X-Relevance-Evaluation-Period", "00:05:00"}}})}),
         MenduleMessage({"12", "Outer only", {}})});
    const DigestRun run = ReadInChunks(digest);

    EXPECT_THAT(run.problems, IsEmpty());
    // A Mendule's own relevance stays apart from the inherited ones, which go under "Parent
    // Relevance".
    EXPECT_THAT(run.handler.Contents(10, "Relevance"), ElementsAre("own"));
    EXPECT_THAT(run.handler.Contents(10, "Parent Relevance"),
                ElementsAre("outer 1", "outer 2", "inner"));
    // The innermost period does not read as an interval, so the next one out wins.
    EXPECT_THAT(run.handler.Contents(10, "Delay"), ElementsAre("02:00:00"));
    // Its own period beats both inherited ones.
    EXPECT_THAT(run.handler.Contents(11, "Delay"), ElementsAre("00:05:00"));
    // The inner level ended: its relevance no longer applies.
    EXPECT_THAT(run.handler.Contents(12, "Parent Relevance"), ElementsAre("outer 1", "outer 2"));
    // Digest headers never become fields of the Mendules.
    EXPECT_THAT(run.handler.Contents(12, "Relevance"), IsEmpty());
    // The outer digest's headers came right before these Mendules, so a missing clear would show
    // up here.
    EXPECT_THAT(run.handler.Contents(12, "ChildDelay"), IsEmpty());
}

// Mendule 20 has a description and two action parts. Mendule 21 follows as a plain message, to
// show that the related state and the action fields end with 20.
TEST(MenduleDigestReceiver, RelatedMenduleGathersItsActions) {
    const std::string digest =
        DigestMessage({}, {testing_support::RelatedMenduleMessage(
                               {"20", "With actions", {}, "<p>Run it</p>"},
                               {{"application/x-Fixlet-Windows-Shell", {"line 1", "line 2"}},
                                {"application/x-sh", {"echo a", "", "echo b"}}}),
                           MenduleMessage({"21", "After", {}})});
    const DigestRun run = ReadInChunks(digest);

    EXPECT_THAT(run.handler.order, ElementsAre(20, 21));
    EXPECT_THAT(run.handler.Contents(20, "ActionType"),
                ElementsAre("application/x-Fixlet-Windows-Shell", "application/x-sh"));
    // Lines are joined by a single "\n" with none after the last, and the empty line inside the
    // second script survives.
    EXPECT_THAT(run.handler.Contents(20, "ActionScript"),
                ElementsAre("line 1\nline 2", "echo a\n\necho b"));
    EXPECT_THAT(run.handler.Contents(20, "Body"), ElementsAre("<p>Run it</p>"));
    const auto& fields = run.handler.byId.at(20).Fields;
    // Each action part adds its type before its script, so two steps on from the first script lie
    // the fields of the second part, which carry number 2.
    const auto second = std::ranges::find(fields, "ActionScript", &ObjectField::Name) + 2;
    ASSERT_NE(second, fields.end());
    EXPECT_EQ(second->Number, 2u);
    EXPECT_THAT(run.handler.Contents(21, "ActionScript"), IsEmpty());
}

TEST(MenduleDigestReceiver, ReadsTheMenduleIdAsTheHeaderWritesIt) {
    struct Case {
        std::string header;
        // Empty when the header must be refused. No number could stand for that, since -1 is an
        // accepted id.
        std::optional<std::int32_t> id;
    };
    // Blanks are dropped wherever they stand, so "1 2" reads as 12. The limit is 32 bits unsigned:
    // 4294967295 still fits and turns into -1 as a signed number, while 4294967296 is one too
    // many. A letter, or no digit at all, leaves the Mendule without an id.
    const Case cases[] = {
        {"12", 12},
        {"1 2", 12},
        {"\t7 ", 7},
        {"4294967295", -1},
        {"4294967296", std::nullopt},
        {"1a", std::nullopt},
        {" ", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.header);
        const DigestRun run =
            ReadInChunks(DigestMessage({}, {MenduleMessage({row.header, "The one", {}})}));
        if (row.id) {
            EXPECT_THAT(run.handler.order, ElementsAre(*row.id));
            EXPECT_THAT(run.problems, IsEmpty());
        } else {
            EXPECT_THAT(run.handler.order, IsEmpty());
            // With no usable id, the subject is what tells the reader which Mendule was lost. The
            // size is asserted first because the next line indexes the list.
            ASSERT_EQ(run.problems.size(), 1u);
            EXPECT_EQ(run.problems[0].Subject, "The one");
        }
    }
}

TEST(MenduleDigestReceiver, SkipsMendulesWithoutIdOrKindAndSaysWhich) {
    // The debug channel has to be captured as well, because the line about an unknown type is
    // written only there.
    testing_support::LogCapture log({"critical", "debug"});
    // The Mendule without an id follows one with id 1, so an id carried over would show up as a
    // second 1 in the order.
    const DigestRun run = ReadInChunks(DigestMessage(
        {}, {MenduleMessage({"1", "Named before", {}}), MenduleMessage({"", "No id here", {}}),
             MenduleMessage({"3", "Odd", {{"X-Mendule-Type", "Gadget"}}}),
             MenduleMessage({"4", "Task", {{"X-Mendule-Type", "task"}}})}));

    EXPECT_THAT(run.handler.order, ElementsAre(1, 4));
    EXPECT_THAT(run.handler.Contents(4, "Mendule Type"), ElementsAre("task"));
    // Without the header no type is made up.
    EXPECT_THAT(run.handler.Contents(1, "Mendule Type"), IsEmpty());
    const std::vector<std::string> lines = log.Lines();
    EXPECT_THAT(lines, ::testing::Contains("critical: Mendule ID is invalid! Skipping Mendule "
                                           "No id here"));
    EXPECT_THAT(lines, ::testing::Contains(
                           "debug: Mendule #3 has an unknown x-mendule-type.  Skipping..."));
    // Only the missing id counts as a problem, reported under id 0; the unknown "Gadget" type is
    // skipped without an entry.
    ASSERT_EQ(run.problems.size(), 1u);
    EXPECT_EQ(run.problems[0], (SiteProblem{0, "No id here", "site.mnd", "Mendule ID is invalid"}));
}

TEST(MenduleDigestReceiver, OneFailingMenduleIsReportedAndTheRestRead) {
    testing_support::LogCapture log({"critical"});
    // Read directly, because ReadInChunks makes its own runs and takes no list of subjects that
    // should fail.
    DigestRun run;
    run.handler.failSubjects = {"Broken settings"};
    run.Read(DigestMessage({}, {MenduleMessage({"1", "Good", {}}),
                                MenduleMessage({"2", "Broken settings", {}}),
                                MenduleMessage({"3", "Also good", {}})}),
             testing_support::kWholeInput);

    // Mendule 3 arrives although 2 threw, so the error stayed with the one Mendule.
    EXPECT_THAT(run.handler.order, ElementsAre(1, 3));
    ASSERT_EQ(run.problems.size(), 1u);
    // The reason is the text of the exception the handler threw, passed on unchanged.
    EXPECT_EQ(run.problems[0],
              (SiteProblem{2, "Broken settings", "site.mnd", "settings XML is not well formed"}));
    EXPECT_THAT(log.Lines(), ::testing::Contains(::testing::HasSubstr(
                                 "Mendule #2 (Broken settings) could not be read")));
}

TEST(MenduleDigestReceiver, SignatureIsPassedOver) {
    const std::string digest =
        DigestMessage({{"X-Relevant-When", "signed level"}},
                      {MenduleMessage({"30", "Signed", {{"X-Mendule-Category", "Security"}}})});
    // The same digest is read bare and inside a signed wrapper, and the two readings are compared.
    const DigestRun plain = ReadInChunks(digest);
    const DigestRun signedRun =
        ReadInChunks(testing_support::SignedMessage(digest, "bm90IGEgc2lnbmF0dXJl"));

    // Asserted, because the lookups by id below throw if Mendule 30 is missing from the plain run.
    ASSERT_THAT(plain.handler.order, ElementsAre(30));
    EXPECT_THAT(signedRun.handler.order, ElementsAre(30));
    // Comparing the whole field lists also catches a field that the wrapper or the signature part
    // might add.
    EXPECT_EQ(signedRun.handler.byId.at(30).Fields, plain.handler.byId.at(30).Fields);
    EXPECT_THAT(signedRun.problems, IsEmpty());
}

// The detached signature part of a digest whose signature carries only a revocation list
// (and its signer's certificate): the list must still reach the registry, so that a later
// check of the same run refuses the certificate it revokes.
TEST(MenduleDigestReceiver, RevocationListsInTheSignatureReachTheRegistry) {
    InitializeCrypto(CryptoMode::Normal);
    // Keys of its own keep the process-wide registry apart from other tests' lists.
    const TestCertificate root =
        MakeTestAuthority({.commonName = "Digest Root", .serialNumber = 0x70});
    // The chain is root 0x70, authority 0x71 and publisher 0x72. The authority issues both the
    // publisher's certificate and the list that revokes 0x72, so the list applies to that
    // certificate.
    const TestCertificate authority =
        IssueTestCertificate(root, {.commonName = "Digest Authority",
                                    .serialNumber = 0x71,
                                    .role = CertificateRole::Authority});
    const TestCertificate revoked =
        IssueTestCertificate(authority, {.commonName = "Revoked Publisher", .serialNumber = 0x72});
    const TestCRL list = MakeTestCRL(authority, {.revoked = {{0x72}}});
    const TestPKCS7 signature = MakeSignedDataCarrying({list.get()}, {authority.certificate.get()});
    // Detached, since the signed content travels as its own part of the message and not inside the
    // signature.
    ASSERT_EQ(PKCS7_set_detached(signature.get(), 1), 1);
    // Starting from a null pointer makes i2d_PKCS7 allocate the buffer itself, which is why it is
    // released with OPENSSL_free once it has been encoded.
    unsigned char* der = nullptr;
    const int length = i2d_PKCS7(signature.get(), &der);
    ASSERT_GT(length, 0);
    const std::string base64 = Base64EncodeBytes(reinterpret_cast<const char*>(der),
                                                 reinterpret_cast<const char*>(der) + length);
    OPENSSL_free(der);

    // Ordered from the revoked certificate up to the root.
    AutoX509Stack chain;
    for (const TestCertificate* link : {&revoked, &authority, &root}) {
        chain.Push(link->certificate.get());
    }
    // The starting point must be "not revoked", or the last check of this test would prove
    // nothing.
    ASSERT_FALSE(RevocationRegistryInstance().IsChainRevoked(chain.get()));
    const std::string message =
        SignedMessage(DigestMessage({}, {MenduleMessage({"31", "Listed", {}})}), base64);

    // A signature part whose headers the MIME reader refuses (a bare dotted value) is
    // passed over: the content reads without it, and its lists go nowhere.
    const DigestRun unreadable = ReadInChunks(message);
    EXPECT_THAT(unreadable.handler.order, ElementsAre(31));
    EXPECT_THAT(unreadable.problems, IsEmpty());
    // Still not revoked, so a change seen after the next read can only come from the quoted form
    // of the part.
    EXPECT_FALSE(RevocationRegistryInstance().IsChainRevoked(chain.get()));

    // Quoted, as S/MIME writers name the part.
    const DigestRun run = ReadInChunks(ReplaceAll(message, "name=smime.p7s", "name=\"smime.p7s\""));

    EXPECT_THAT(run.handler.order, ElementsAre(31));
    EXPECT_THAT(run.problems, IsEmpty());
    // The registry keeps the list after the receiver is gone, which is what lets a later check in
    // the same process use it.
    EXPECT_TRUE(RevocationRegistryInstance().IsChainRevoked(chain.get()));
}

TEST(MenduleDigestReceiver, HeadersBecomeFields) {
    // "X-MENDULE-SOURCE" is written in capitals to show that the name reaches the header table in
    // lower case.
    const DigestRun run =
        ReadInChunks(DigestMessage({}, {MenduleMessage({"5",
                                                        "Fields",
                                                        {{"X-MENDULE-SOURCE", "Vendor"},
                                                         {"X-Custom-Thing", "kept"},
                                                         {"Date", "Tue, 1 Dec 2026 10:00:00 GMT"},
                                                         {"ActionSettings", "<a/>"},
                                                         {"ActionSettings", "<b/>"}}})}));

    const DatabaseObject& object = run.handler.byId.at(5);
    EXPECT_EQ(object.SiteID, 7);
    EXPECT_EQ(object.Sitename, "Site");
    EXPECT_TRUE(object.IsMendule);
    EXPECT_EQ(object.FindField("Source", 0), "Vendor");
    // Set fields have number 0 and added ones count from 1, so a single custom header is number 1
    // and the second "ActionSettings" is number 2.
    EXPECT_EQ(object.FindField("MIME_x-custom-thing", 1), "kept");
    EXPECT_EQ(object.FindField("ActionSettings", 2), "<b/>");
    EXPECT_EQ(object.FindField("Digest File Name", 0), "site.mnd");
    // Headers that are ignored or feed the id are known names, so they must not fall through to
    // the "MIME_" fields.
    EXPECT_THAT(run.handler.Contents(5, "MIME_date"), IsEmpty());
    EXPECT_THAT(run.handler.Contents(5, "MIME_x-mendule-id"), IsEmpty());
}

TEST(MenduleDigestReceiver, BodyIsReadInItsCharacterSet) {
    struct Case {
        std::string contentType;
        std::string body;
        std::string expected;
    };
    // E9 is "é" in iso-8859-1 and C3 A9 is the same letter in UTF-8, the form each row expects.
    // The second row has no charset and uses the iso-8859-1 default. The third is labelled
    // us-ascii but holds bytes above 127, which are read as UTF-8.
    const Case cases[] = {
        {"text/html; charset=iso-8859-1", "caf\xe9", "caf\xc3\xa9"},
        {"text/html", "caf\xe9", "caf\xc3\xa9"},
        {"text/html; charset=us-ascii", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.contentType);
        // The message is put together here so that the row's Content-Type and raw bytes go in
        // unchanged. The line break after the body does not become part of the field.
        const std::string mendule =
            "Subject: Accents\r\nX-Mendule-ID: 6\r\nContent-Type: " + row.contentType + "\r\n\r\n" +
            row.body + "\r\n";
        const DigestRun run = ReadInChunks(DigestMessage({}, {mendule}));
        EXPECT_THAT(run.handler.Contents(6, "Body"), ElementsAre(row.expected));
    }
}

}  // namespace
