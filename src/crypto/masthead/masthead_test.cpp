/*
 * Builds mastheads in memory with test certificates, reads them back through Masthead, and checks
 * the fields, part offsets, texts, operators and signer, or how the refusal begins. MastheadTest
 * reads under a policy to which the test root is added, SignedMastheadTest under built-in
 * certificates written to a scratch folder, and one test drives MastheadPartLocator with bare
 * offsets. Requests start from a good one and are changed before MakeMasthead turns them into
 * bytes, so a case states just its difference. Crypto has to be initialized before the static
 * certificates are first used; the set-up of the fixtures does that.
 */
#include "crypto/masthead/masthead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/certificate_fields.h"
#include "crypto/masthead/masthead_errors.h"
#include "crypto/masthead/masthead_reader.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/signatures/accepting_policy_test_support.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/files/file_io_error.h"
#include "testing/chunked_feed.h"
#include "testing/file_bytes.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::MakeMasthead;
using testing_support::MakePKIRoot;
using testing_support::MastheadNesting;
using testing_support::MastheadPartText;
using testing_support::MastheadRequest;
using testing_support::MastheadSignature;
using testing_support::TestCertificate;

// Accepts every signer whose chain reaches the trusted root.
using signatures_testing::AcceptingPolicy;

// The signer and the encryption certificate are issued by root, the stranger by a root of its own
// that is not kept. Members are initialized in declaration order, so root must stay ahead of those
// issued from it.
struct MastheadPKI {
    TestCertificate root = MakePKIRoot({.subject = {{"CN", "Masthead Root"}},
                                        .serialNumber = 1,
                                        .role = CertificateRole::Authority});
    // Serial 0x3c, decimal 60, is what SerialNumberRule expects when neither header supplies a
    // number.
    TestCertificate signer =
        IssuePKICertificate(root, {.subject = {{"CN", "Masthead Signer"}}, .serialNumber = 0x3c});
    // Its issuing root is a temporary that no policy receives, so a masthead signed with it is
    // refused for its chain and not for its content.
    TestCertificate stranger =
        IssuePKICertificate(MakePKIRoot({.subject = {{"CN", "Stranger Root"}},
                                         .serialNumber = 7,
                                         .role = CertificateRole::Authority}),
                            {.subject = {{"CN", "Stranger"}}, .serialNumber = 8});
    TestCertificate encryption =
        IssuePKICertificate(root, {.subject = {{"CN", "Site Encryption"}}, .serialNumber = 9});
};

// Built on the first call and then shared. The static lives until the program ends, so requests
// can hold plain pointers to its certificates. InitializeCrypto must have run before the first
// call.
const MastheadPKI& Pki() {
    static const MastheadPKI pki;
    return pki;
}

// Returned by value, so changing one request cannot affect another. Tests rely on the order of the
// parts: index 1 is the operator list, index 2 the encryption certificate.
MastheadRequest StandardRequest() {
    return {.headers = {{"x-mendule-site-name", "ActionSite"},
                        {"x-mendule-site-gather-url", "http://server:52311/cgi-bin/gather"},
                        {"X-CVN-MND-Charset", "windows-1252"}},
            .parts = testing_support::StandardMastheadParts(Pki().encryption.certificate.get()),
            .signer = &Pki().signer};
}

class MastheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to precede Pki() below, whose first call issues the certificates.
        InitializeCrypto(CryptoMode::Normal);
        policy_.AddTrustedCertificate(Pki().root.certificate.get());
    }

    // "" when the read succeeds, else the refusal's what().
    std::string Read(Masthead& masthead, std::string_view bytes) {
        try {
            // Only a DebuggableException is turned into text; an exception of another type leaves
            // this function and fails the test.
            masthead.ReadSignedUnder(bytes, policy_);
            return "";
        } catch (const DebuggableException& refusal) {
            return refusal.what();
        }
    }

    AcceptingPolicy policy_;
};

// Cuts the part out by the offsets that the read stored. The result is a view, so pass the same
// string that was read and keep it alive while the view is used.
std::string_view Part(const std::string& bytes, const Masthead& masthead, MastheadPart part) {
    return PartBytes(bytes, masthead.partPositions, part);
}

// Compares the raw parts with the decoded members: the bytes at the recorded offsets still say
// Admin%20One, while the operators member holds Admin One.
TEST_F(MastheadTest, ReadsFieldsPartsOperatorsTextAndSigner) {
    const std::string bytes = MakeMasthead(StandardRequest());
    Masthead masthead;
    ASSERT_EQ(Read(masthead, bytes), "");

    EXPECT_EQ(masthead.fields.siteName.View(), "ActionSite");
    EXPECT_EQ(masthead.fields.gatherURL.View(), "http://server:52311/cgi-bin/gather");
    EXPECT_EQ(masthead.fields.menduleCharset.View(), "windows-1252");
    EXPECT_EQ(masthead.fields.supportedVersion, kSupportedMastheadVersion);
    EXPECT_EQ(Part(bytes, masthead, MastheadPart::Text), "Site description");
    EXPECT_EQ(Part(bytes, masthead, MastheadPart::Image),
              "Qk0eAAAAAAAAABoAAAAMAAAAAQABAAEAGAAAAP8A");
    EXPECT_EQ(Part(bytes, masthead, MastheadPart::OperatorList),
              "version=2\r\n:seq=1:cn=Admin%20One:type=Master:dbname=admin1:actions=Enable:\r\n");
    EXPECT_TRUE(Part(bytes, masthead, MastheadPart::EncryptionCertificate)
                    .starts_with("-----BEGIN CERTIFICATE-----"));
    EXPECT_TRUE(Part(bytes, masthead, MastheadPart::EncryptionCertificate)
                    .ends_with("-----END CERTIFICATE-----"));
    // Offsets count from the first byte of the whole masthead.
    EXPECT_EQ(masthead.partPositions[2], bytes.find("Site description"));

    EXPECT_EQ(std::string_view(masthead.text.view()), "Site description");
    ASSERT_EQ(masthead.operators.Size(), 1u);
    EXPECT_EQ(std::string_view(masthead.operators.At(0).commonName.view()), "Admin One")
        << "the operator list is percent-decoded";
    const std::vector<AutoX509Stack>& chains = masthead.signatureChecker->AuthorizedChains();
    ASSERT_EQ(chains.size(), 1u);
    // X509_cmp returns 0 for equal certificates. Index 0 of a chain is the signer itself.
    EXPECT_EQ(X509_cmp(chains[0].At(0).get(), Pki().signer.certificate.get()), 0);
}

// A chunk border can fall inside a header or a part, so the reader has to carry its state from one
// chunk to the next. The offsets of the read in one piece are the reference.
TEST_F(MastheadTest, ReaderGivesTheSameInEveryChunkSize) {
    const std::string bytes = MakeMasthead(StandardRequest());
    Masthead whole;
    ASSERT_EQ(Read(whole, bytes), "");
    for (const std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        // The reader fills these three objects, so they are declared before it and outlive it. No
        // policy is passed here, which is why the check below counts VerifiedSigners and not
        // AuthorizedChains.
        MastheadFields fields;
        MastheadPartPositions positions{};
        SignatureChecker checker;
        MastheadReader reader(fields, positions, checker);
        testing_support::FeedInChunks(reader, bytes, chunk);
        EXPECT_EQ(positions, whole.partPositions);
        EXPECT_EQ(fields.siteName.View(), "ActionSite");
        EXPECT_EQ(checker.VerifiedSigners().size(), 1u);
    }
}

TEST_F(MastheadTest, ShapesOfMastheadsAndTheirRefusals) {
    // Applies one change to a fresh standard request, so the rows of the table stay independent of
    // each other.
    const auto request = [](auto change) {
        MastheadRequest changed = StandardRequest();
        change(changed);
        return MakeMasthead(changed);
    };
    // Rows that leave out the last two members expect the standard text and one operator. Those
    // members matter for accepted rows alone, since the loop goes on to the next row once a
    // refusal is checked.
    struct Case {
        const char* name;
        std::string bytes;
        // "" for an accepted masthead, else how the refusal's what() begins.
        std::string refusal;
        std::string text = "Site description";
        std::size_t operatorCount = 1;
    };
    const std::vector<Case> cases = {
        {"type parameter in other letter case",
         request([](MastheadRequest& r) { r.relatedType = "application/X-MENDULE-SITE-MASTHEAD"; }),
         ""},
        {"Content-IDs in other letter case", request([](MastheadRequest& r) {
             // Content-IDs match in any letter case: both parts must still be found, giving one
             // operator and a certificate part that is not empty.
             r.parts[1].contentId = "OPERATOR-list";
             r.parts[2].contentId = "encryption-CERTIFICATE";
         }),
         ""},
        {"no operator list",
         request([](MastheadRequest& r) { r.parts.erase(r.parts.begin() + 1); }), "",
         "Site description", 0},
        {"two text parts without Content-ID", request([](MastheadRequest& r) {
             // Of two text parts the later one wins: this one is appended at the end, and its text
             // is the one expected.
             r.parts.push_back(testing_support::MastheadTextPart("Second text"));
         }),
         "", "Second text"},
        {"an image's Content-ID belongs to the image only", request([](MastheadRequest& r) {
             // Takes the real operator list out and puts an image with that list's Content-ID
             // first. If the ID alone decided, the image would be taken for the list; the expected
             // count of 0 shows that the media type counts too.
             r.parts.erase(r.parts.begin() + 1);
             r.parts.insert(r.parts.begin(),
                            MastheadPartText{"image/x-bmp", "Operator-List", "Qk0="});
         }),
         "", "Site description", 0},
        {"content nested in a signed message",
         request([](MastheadRequest& r) { r.nesting = MastheadNesting::InsideSignedContent; }), ""},
        {"content nested twice",
         request([](MastheadRequest& r) { r.nesting = MastheadNesting::TwiceInsideSignedContent; }),
         "class NotAMasthead"},
        {"another type parameter",
         request([](MastheadRequest& r) { r.relatedType = "Application/x-Mendule-Site"; }),
         "class NotAMasthead"},
        {"multipart/mixed content",
         request([](MastheadRequest& r) { r.entityType = "multipart/mixed"; }),
         "class NotAMasthead"},
        {"unsigned", request([](MastheadRequest& r) { r.signature = MastheadSignature::Absent; }),
         "class NotASignedMessage"},
        {"one content byte changed",
         request([](MastheadRequest& r) { r.signature = MastheadSignature::ContentByteChanged; }),
         "class NoAuthorizedSignature (digest failure (class PKCS7SignatureVerifyFailed))"},
        {"signer outside the trusted root",
         request([](MastheadRequest& r) { r.signer = &Pki().stranger; }),
         "class NoAuthorizedSignature (class X509VerifyError<"},
        {"md5 signature", request([](MastheadRequest& r) { r.digest = "md5"; }),
         "class NoAuthorizedSignature (Digest Algorithm \"md5\" not allowed or invalid)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Masthead masthead;
        const std::string outcome = Read(masthead, row.bytes);
        if (!row.refusal.empty()) {
            // Only the beginning is compared, because what() can go on with details, as after
            // "X509VerifyError<". A refused read must also leave no chain that counts as
            // authorized.
            EXPECT_TRUE(outcome.starts_with(row.refusal)) << outcome;
            EXPECT_TRUE(masthead.signatureChecker->AuthorizedChains().empty());
            continue;
        }
        ASSERT_EQ(outcome, "");
        EXPECT_EQ(masthead.fields.siteName.View(), "ActionSite");
        EXPECT_EQ(std::string_view(masthead.text.view()), row.text);
        EXPECT_EQ(masthead.operators.Size(), row.operatorCount);
        if (row.operatorCount == 0) {
            // Slots 4 and 5 are the start and end of the operator list; both stay 0 when the
            // masthead has none.
            EXPECT_EQ(masthead.partPositions[4], 0u);
            EXPECT_EQ(masthead.partPositions[5], 0u);
        }
        EXPECT_FALSE(Part(row.bytes, masthead, MastheadPart::EncryptionCertificate).empty());
    }
}

// Reads twice into one object. The first read leaves one authorized chain and one operator; the
// refused second read must clear both, or code that goes on after the error would take the old
// signer for that of the new bytes.
TEST_F(MastheadTest, FailedReadLeavesNoSignerOfTheEarlierOne) {
    Masthead masthead;
    ASSERT_EQ(Read(masthead, MakeMasthead(StandardRequest())), "");
    MastheadRequest broken = StandardRequest();
    broken.signature = MastheadSignature::ContentByteChanged;
    EXPECT_NE(Read(masthead, MakeMasthead(broken)), "");
    EXPECT_TRUE(masthead.signatureChecker->AuthorizedChains().empty());
    EXPECT_EQ(masthead.operators.Size(), 0u);
}

// The inner block destroys the original before the checks, so the copy has to keep its chains,
// fields and operators alive without it.
TEST_F(MastheadTest, CopyOutlivesTheOriginal) {
    Masthead copy;
    {
        Masthead original;
        ASSERT_EQ(Read(original, MakeMasthead(StandardRequest())), "");
        copy = original;
    }
    ASSERT_EQ(copy.signatureChecker->AuthorizedChains().size(), 1u);
    EXPECT_EQ(GetSubjectCommonName(copy.signatureChecker->AuthorizedChains()[0].At(0).get()),
              "Masthead Signer");
    EXPECT_EQ(copy.fields.siteName.View(), "ActionSite");
    // The operator's entry says dbname=admin1, so finding it as ADMIN1 shows that the lookup
    // ignores letter case.
    EXPECT_EQ(std::string_view(copy.operators.FindOperator("ADMIN1").commonName.view()),
              "Admin One");
}

// The first nonzero number wins, in the order unique site ID, serial number header, signer
// certificate: 5 and 9 give 5, 0 and 9 give 9, 0 and 0 give the signer's 0x3c, which is 60.
TEST_F(MastheadTest, SerialNumberRule) {
    struct Case {
        const char* uniqueSiteID;
        const char* serialNumber;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"5", "9", 5},
        {"0", "9", 9},
        {"0", "0", 0x3c},  // the signer certificate's
        {"", "", 0x3c},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.uniqueSiteID) + "/" + row.serialNumber);
        MastheadRequest request = StandardRequest();
        request.headers.push_back({"x-mendule-site-unique-site-id", row.uniqueSiteID});
        request.headers.push_back({"x-mendule-site-serial-number", row.serialNumber});
        Masthead masthead;
        ASSERT_EQ(Read(masthead, MakeMasthead(request)), "");
        EXPECT_EQ(masthead.GetSerialNumber(), row.expected);
    }
    EXPECT_THROW((void)Masthead{}.GetSerialNumber(), SerialNumberFailed)
        << "a masthead never read has no signer";
}

// Drives one part through the locator with the given offsets.
void LocatePart(MastheadPartLocator& locator, std::string_view contentType, StreamOffset bodyStart,
                StreamOffset end) {
    // The calls follow the order of a real part: start, header, body start, body end, part end.
    // The content type comes before the body because the slots that get the offsets depend on it.
    // No body line is sent, so offsets beyond 4 GiB need no data.
    locator.Start(0);
    WriteHeaderFieldAt(locator, 0, "content-type", contentType, 10);
    LineReceiver& body = locator.StartBody(bodyStart);
    body.Start(bodyStart);
    body.Finish(end);
    locator.Finish(end);
}

// A stored position has to fit in 32 bits: an end of 4294967295 is kept, while 4294967296 throws.
// The last row shows that the limit also holds for a content type whose place is not recorded.
TEST(MastheadPartLocatorTest, PartsBeyond4GiBOverflow) {
    constexpr StreamOffset k4GiB = StreamOffset{1} << 32;
    struct Case {
        const char* name;
        const char* contentType;
        StreamOffset start;
        StreamOffset end;
        bool overflows;
    };
    const Case cases[] = {
        {"ends at the last 32-bit offset", "text/plain", 100, k4GiB - 1, false},
        {"ends at 4 GiB", "text/plain", 100, k4GiB, true},
        {"starts beyond 4 GiB", "image/x-bmp", k4GiB + 1, k4GiB + 2, true},
        {"unlocated type beyond 4 GiB", "application/octet-stream", k4GiB, k4GiB + 2, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MastheadPartPositions positions{};
        MastheadPartLocator locator;
        // Ties the locator to the array it fills, so it comes before the first part.
        locator.Reset(positions);
        if (row.overflows) {
            EXPECT_THROW(LocatePart(locator, row.contentType, row.start, row.end),
                         RequiredValueWouldOverflow);
        } else {
            LocatePart(locator, row.contentType, row.start, row.end);
            // The one row that fits is text/plain, whose start and end go to slots 2 and 3, here
            // 100 and 4294967295.
            EXPECT_EQ(positions[2], row.start);
            EXPECT_EQ(positions[3], row.end);
        }
    }
}

// Reads under the masthead policy, whose roots are the shared content authority's.
class SignedMastheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override {
        // ReadSigned takes flags and no policy, so its roots come from the built-in certificate
        // folder. The certificates are written and the folder is set before a test reads anything.
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    // The folder setting outlives the fixture. TearDown runs before program_ is destroyed, so
    // later tests do not inherit a path into this test's directory.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    testing_support::ScratchDirectory program_;
};

// Made on the first call, after SetUpTestSuite has initialized crypto, and shared by the tests of
// this fixture.
const testing_support::DeploymentMastheadSigner& Deployment() {
    static const auto signer = testing_support::MakeDeploymentMastheadSigner(
        "ActionSite", "http://server:52311/cgi-bin/gather", "Test Deployment");
    return signer;
}

TEST_F(SignedMastheadTest, PolicyFlagsDecideWhoMaySign) {
    const std::string deployment = MakeMasthead(Deployment().Request());
    MastheadRequest otherSite = Deployment().Request();
    // In the deployment's requests the site name is at index 1, not at index 0 as in
    // StandardRequest. The signer stays the same, so the name conflicts with its certificate.
    otherSite.headers[1].second = "OtherSite";
    MastheadRequest ownRoot = StandardRequest();
    // With the headers of the accepted deployment, the refusal comes from the signer's chain and
    // not from the site fields.
    ownRoot.headers = Deployment().Request().headers;
    const std::string unacceptable = "class NoAuthorizedSignature (class UnacceptableMastheadType)";
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t flags;
        // "" for an accepted masthead, else how the refusal's what() begins.
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"action site", deployment, kActionSiteMastheadFlags, ""},
        {"enterprise site", deployment, kEnterpriseSiteMasthead, ""},
        {"only a registered site wanted", deployment, kConsumerSiteMasthead, unacceptable},
        {"no kind wanted", deployment, 0, unacceptable},
        {"site name the certificate does not carry", MakeMasthead(otherSite),
         kActionSiteMastheadFlags, unacceptable},
        {"signer outside the built-in roots", MakeMasthead(ownRoot), kActionSiteMastheadFlags,
         "class NoAuthorizedSignature (class X509VerifyError<"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Masthead masthead;
        // Both outcomes are checked: a read that succeeds needs a row without a refusal, and one
        // that throws needs a row with one. Exceptions other than NoAuthorizedSignature fail the
        // test.
        try {
            masthead.ReadSigned(row.bytes, row.flags);
            EXPECT_EQ(row.refusal, "");
            EXPECT_EQ(masthead.fields.organization.View(), "Test Deployment");
            EXPECT_EQ(masthead.GetSerialNumber(), 0x51);
        } catch (const NoAuthorizedSignature& refusal) {
            // Every string starts with an empty one, so without this check a row meant to be
            // accepted would pass even when its read throws.
            EXPECT_FALSE(row.refusal.empty()) << refusal.what();
            EXPECT_TRUE(std::string_view(refusal.what()).starts_with(row.refusal))
                << refusal.what();
        }
    }
}

TEST_F(SignedMastheadTest, FileReadGivesWhatTheMemoryReadGives) {
    const std::string bytes = MakeMasthead(Deployment().Request());
    const std::string path = program_.Join("ActionSite.amdm");
    testing_support::WriteBytes(path, bytes);
    Masthead fromMemory;
    fromMemory.ReadSigned(bytes, kActionSiteMastheadFlags);
    Masthead fromFile;
    fromFile.ReadSignedFile(FileLocation(path), kActionSiteMastheadFlags);
    // Equal positions show that offsets found while reading the file count from its first byte, as
    // they do in memory.
    EXPECT_EQ(fromFile.partPositions, fromMemory.partPositions);
    EXPECT_EQ(fromFile.fields.gatherURL.View(), "http://server:52311/cgi-bin/gather");
    EXPECT_EQ(std::string_view(fromFile.text.view()), "Site description");
    EXPECT_EQ(fromFile.operators.Size(), 1u);

    // A missing file is reported as FileNotFoundError and not as a refused signature, so callers
    // can tell an absent masthead from a rejected one.
    EXPECT_THROW(fromFile.ReadSignedFile(FileLocation(program_.Join("missing.amdm")),
                                         kActionSiteMastheadFlags),
                 FileNotFoundError);
}

}  // namespace
