/*
 * Signs file lists with certificates from a test authority and checks which signers the policy
 * accepts, first through SignatureChecker alone and then through FileListReader. The certificates
 * are issued once and shared, while SetUp installs the built-in registrars in a scratch folder and
 * reads a signed masthead for each test. Most policies are then given that masthead, and the
 * tables name the refusal they expect, so a case cannot pass by being turned away for another
 * reason.
 */
#include "crypto/filelists/file_list_signature_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "crypto/extensions/custom_objects.h"
#include "crypto/filelists/file_list_reading.h"
#include "crypto/masthead/masthead_header_set_maker.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "crypto/names/equivalent_names.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/textfiles/text_files.h"
#include "testing/chunked_feed.h"
#include "testing/file_list_writer.h"
#include "testing/mime_recorders.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using std::chrono::hours;
using testing_support::AuthoritySigning;
using testing_support::CertificateRole;
using testing_support::IssuePKICertificate;
using testing_support::NameEntries;
using testing_support::SignedAttribute;
using testing_support::TestCertificate;

constexpr std::string_view kGatherURL = "http://sites.test/gather?site=Patches";

// The publisher of the site "Patches" under the content authority's first registrar,
// another publisher beside it, and signers under the first publisher; all share one key.
struct FileListPKI {
    // Members are built in the order they are written, and later ones are issued from earlier
    // ones: publisher needs authority and key, and the signers need publisher. Moving a signer
    // above publisher would issue it from a certificate that does not exist yet.
    const testing_support::TestContentAuthority& authority =
        testing_support::SharedContentAuthority();
    // Since Issue gives this key to each certificate it makes, a signature made by one of them
    // fits the others as well, and only the certificates tell the signers apart.
    testing_support::TestKey key = testing_support::GenerateRSAKey();

    // The validity period spans sixty days and ends at notAfter. By default that is 720 hours
    // ahead, so it began at 720 - 1440 = -720 hours, thirty days ago. Each certificate is made as
    // an authority, which lets a publisher issue the signers below it.
    TestCertificate Issue(const TestCertificate& issuer, NameEntries subject, long serial,
                          hours notAfter = hours(24 * 30)) const {
        return IssuePKICertificate(issuer,
                                   {.subject = std::move(subject),
                                    .serialNumber = serial,
                                    .notBefore = notAfter - hours(24 * 60),
                                    .notAfter = notAfter,
                                    .role = CertificateRole::Authority,
                                    .authoritySigning = AuthoritySigning::Yes},
                                   key.get());
    }
    // The organisation, site name and gather URL repeat what SetUp puts into fields_, the values
    // the masthead policy is configured with. Change them in both places.
    static NameEntries Publisher(const char* siteName) {
        return {{"O", "Patches Inc"},
                {"CN", siteName},
                {"name", "Type:Operator"},
                {"name", "GatherURL:" + std::string(kGatherURL)},
                {"name", std::string("Sitename:") + siteName}};
    }
    static NameEntries Signer(const char* commonName, const char* type) {
        NameEntries subject{{"CN", commonName}};
        // An empty type leaves the entry out altogether, which is how the untyped signer is made.
        if (*type) subject.push_back({"name", std::string("Type:") + type});
        return subject;
    }

    TestCertificate publisher = Issue(authority.registrar1, Publisher("Patches"), 50);
    TestCertificate otherPublisher = Issue(authority.registrar1, Publisher("Other"), 60);
    // The serial numbers of the signers count in the restriction cases: 51 is the one allowed
    // there for this operator, and 52, the administrator's, serves as the wrong one.
    TestCertificate operatorSigner = Issue(publisher, Signer("Operator", "Operator"), 51);
    TestCertificate administrator = Issue(publisher, Signer("Admin", "Administrator"), 52);
    TestCertificate untyped = Issue(publisher, Signer("Untyped", ""), 53);
    // Ending at -720 hours, its validity ran from ninety to thirty days ago.
    TestCertificate expiredAdministrator =
        Issue(publisher, Signer("Old Admin", "Administrator"), 54, hours(-24 * 30));
    // One publisher registered through the second and through the third registrar.
    TestCertificate publisherOfSecond = Issue(authority.registrar2, Publisher("Patches"), 70);
    // Subject and serial number are those of publisherOfSecond, so the two differ by their
    // registrar and not by the publisher they name.
    TestCertificate publisherOfThird = Issue(authority.registrar3, Publisher("Patches"), 70);
    TestCertificate strangerRoot =
        testing_support::MakePKIRoot({.subject = {{"CN", "Stranger Root"}}});
    // Repeats the subject and serial number of publisher under a foreign root, so a refusal has to
    // come from the chain and not from the name.
    TestCertificate stranger = Issue(strangerRoot, Publisher("Patches"), 50);
};

const FileListPKI& Pki() {
    // Built on the first call, which SetUp makes after InitializeCrypto has run, and constant
    // afterwards because the tests share it.
    static const FileListPKI pki;
    return pki;
}

void Fill(FixedTextSlot slot, std::string_view value) {
    FixedTextReceiver receiver;
    receiver.SetTarget(slot);
    receiver.Start();
    receiver.Receive(value.data(), value.data() + value.size());
    receiver.Finish();
}

// Feeds a signed message; the content goes to the recorder.
void Feed(SignatureChecker& checker, testing_support::LineBytes& content, std::string_view message,
          std::size_t chunkSize) {
    // The stages are stacked from the last to the first, because each is given the one it passes
    // its output to. Bytes enter at lines, go through messages to maker, and end in content and
    // checker.
    SignedMessageMaker maker;
    maker.Initialize(content, checker);
    MessageMaker messages(maker);
    LineMaker lines(messages);
    testing_support::FeedInChunks(lines, message, chunkSize);
}

class FileListSignaturePolicyTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, so the library is ready before any key or certificate
    // of this suite is made.
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        // Chain verification builds the process-wide equivalent pairs; the shared folder
        // keeps them what every test of the binary expects.
        InitEquivalentCertificatePairs(FileLocation(
            testing_support::SharedReferenceFolder(kEquivalentCertificatesFileName).string()));
    }
    void SetUp() override {
        // The order matters: the registrars are written and their folder is set before a policy
        // can ask for them, and the fields are filled before ReadMasthead configures its policy
        // from them.
        testing_support::WriteBuiltInCertificates(program_.Path(), Pki().authority);
        SetBuiltInCertificateFolder(FileLocation((program_.Path() / "Reference").string()));
        Fill(fields_.gatherURL.Slot(), kGatherURL);
        Fill(fields_.siteName.Slot(), "Patches");
        Fill(fields_.organization.Slot(), "Patches Inc");
        ReadMasthead(masthead_, Pki().publisher, Pki().authority.registrar1);
    }

    // The site's masthead, signed by a publisher of the site and read under the masthead
    // policy into the checker.
    void ReadMasthead(SignatureChecker& checker, const TestCertificate& publisher,
                      const TestCertificate& registrar) {
        testing_support::LineBytes content;
        Feed(checker, content,
             testing_support::SignTestMessage("Content-Type: text/plain\r\n\r\nmasthead\r\n",
                                              publisher, {registrar.certificate.get()}),
             testing_support::kWholeInput);
        // This policy is needed only while the masthead is authorised; the file list policy later
        // works from the chains that the checker keeps.
        MastheadSignaturePolicy mastheadPolicy;
        checker.Authorize(mastheadPolicy.Configure(fields_, kConsumerSiteMasthead));
        // Throws when the masthead was not authorised. Without it the set-up could go on with no
        // authorised chains, and cases that expect a refusal would meet one for the wrong reason.
        checker.RequireAuthorizedSignature();
    }
    // The folder setting is shared by the process, so it is put back before program_ is destroyed
    // along with the fixture.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    testing_support::ScratchDirectory program_;
    MastheadFields fields_;
    // Policies in the tests keep a pointer to this checker. As a member of the fixture it outlives
    // them, since they are local to the test bodies.
    SignatureChecker masthead_;
};

// What() of the refusal, or "" when the list's signer was authorised.
std::string Check(FileListSignaturePolicy& policy, std::string_view message,
                  std::size_t chunkSize) {
    // A new checker for each call, while the caller may pass the same policy again; its answer
    // must not depend on messages it has judged before.
    SignatureChecker checker;
    testing_support::LineBytes content;
    try {
        Feed(checker, content, message, chunkSize);
        checker.Authorize(policy);
        // A refusal by the policy comes out here, wrapped: the text reads NoAuthorizedSignature
        // with the policy's own exception in brackets, which is the form the tables expect.
        checker.RequireAuthorizedSignature();
        return "";
    } catch (const DebuggableException& refusal) {
        return refusal.what();
    }
}

TEST_F(FileListSignaturePolicyTest, ListVerifiesOnlyFromThePublisherOfTheMasthead) {
    const FileListPKI& pki = Pki();
    const std::string list = testing_support::MakePlainFileList(
        {{"Version", "3"}}, {{testing_support::MakeFileEntryFields(
                                  "patch.exe", "100", "00112233445566778899aabbccddeeff00112233"),
                              ""}});
    const std::vector<X509*> underRegistrar = {pki.authority.registrar1.certificate.get()};
    // A signer below the publisher carries both certificates, giving a chain of signer, publisher,
    // registrar and root. The publisher itself carries only the registrar and ends up with three,
    // the length that AuthorizeSigner accepts without looking at the type.
    const std::vector<X509*> underPublisher = {pki.publisher.certificate.get(),
                                               pki.authority.registrar1.certificate.get()};
    auto sign = [&list](const TestCertificate& signer, const std::vector<X509*>& carried,
                        const std::vector<SignedAttribute>& attributes = {}) {
        return testing_support::SignTestMessage(list, signer, carried, attributes);
    };
    std::string altered = sign(pki.publisher, underRegistrar);
    // Offset 8 is the last letter of the name, so the list now says patch.exf. The length stays
    // the same, which leaves the message readable and makes the digest the thing that fails.
    altered[altered.find("patch.exe") + 8] = 'f';
    const int site = GetIntendedSiteNID();
    const int actions = GetActionAuthorizedNID();
    constexpr auto Off = FileListSignerRestriction::Off;
    constexpr auto On = FileListSignerRestriction::On;
    constexpr auto NoCheck = ActionAuthorizationCheck::Off;
    constexpr auto CheckActions = ActionAuthorizationCheck::On;
    struct Case {
        const char* name;
        std::string message;
        FileListSignerRestriction restriction;
        std::optional<std::int32_t> allowedSerial;
        ActionAuthorizationCheck actionCheck;
        std::string intendedSite;
        // Kept to the start of the class name where a template argument follows, as in
        // X509VerifyError<.
        std::string refusal;  // part of what(); empty when accepted
    };
    // Neighbouring cases differ in one setting, so each shows what that setting does. The operator
    // with serial 51 passes without the restriction, fails under it, passes again when 51 is
    // allowed and fails when 52 is. The site names Patches and patches show that letter case
    // counts, and the expired administrator that validity periods do not.
    const Case cases[] = {
        {"the masthead's publisher", sign(pki.publisher, underRegistrar), Off, {}, NoCheck, "", ""},
        {"one byte altered", altered, Off, {}, NoCheck, "", "PKCS7SignatureVerifyFailed"},
        {"another publisher of the registrar",
         sign(pki.otherPublisher, underRegistrar),
         Off,
         {},
         NoCheck,
         "",
         "class NoAuthorizedSignature (class CertificateNotAuthorizedToPublish)"},
        {"publisher under a stranger's root",
         sign(pki.stranger, {}),
         Off,
         {},
         NoCheck,
         "",
         "class NoAuthorizedSignature (class X509VerifyError<"},
        {"operator under the publisher",
         sign(pki.operatorSigner, underPublisher),
         Off,
         {},
         NoCheck,
         "",
         ""},
        {"operator, restricted",
         sign(pki.operatorSigner, underPublisher),
         On,
         {},
         NoCheck,
         "",
         "class NoAuthorizedSignature (class FileListSignatureAuthorizationDenied)"},
        {"operator, restricted, its serial allowed", sign(pki.operatorSigner, underPublisher), On,
         51, NoCheck, "", ""},
        {"operator, restricted, another serial allowed", sign(pki.operatorSigner, underPublisher),
         On, 52, NoCheck, "",
         "class NoAuthorizedSignature (class FileListSignatureAuthorizationDenied)"},
        {"operator, serial allowed without restriction", sign(pki.operatorSigner, underPublisher),
         Off, 51, NoCheck, "", ""},
        {"administrator, restricted",
         sign(pki.administrator, underPublisher),
         On,
         {},
         NoCheck,
         "",
         ""},
        {"no type, restricted", sign(pki.untyped, underPublisher), On, {}, NoCheck, "", ""},
        {"operator publisher itself, restricted",
         sign(pki.publisher, underRegistrar),
         On,
         {},
         NoCheck,
         "",
         ""},
        {"expired administrator, restricted",
         sign(pki.expiredAdministrator, underPublisher),
         On,
         {},
         NoCheck,
         "",
         ""},
        {"intended for the site",
         sign(pki.publisher, underRegistrar, {{site, "Patches"}}),
         Off,
         {},
         NoCheck,
         "Patches",
         ""},
        {"intended for another site",
         sign(pki.publisher, underRegistrar, {{site, "patches"}}),
         Off,
         {},
         NoCheck,
         "Patches",
         "class NoAuthorizedSignature (class IntendedSiteDoesNotMatch)"},
        {"intended for no site",
         sign(pki.publisher, underRegistrar),
         Off,
         {},
         NoCheck,
         "Patches",
         ""},
        {"actions denied, checked",
         sign(pki.publisher, underRegistrar, {{actions, false}}),
         Off,
         {},
         CheckActions,
         "",
         "class NoAuthorizedSignature (class ActionAuthorizationDenied)"},
        {"actions allowed, checked",
         sign(pki.publisher, underRegistrar, {{actions, true}}),
         Off,
         {},
         CheckActions,
         "",
         ""},
        {"actions denied, unchecked",
         sign(pki.publisher, underRegistrar, {{actions, false}}),
         Off,
         {},
         NoCheck,
         "",
         ""},
    };
    for (const Case& c : cases) {
        FileListSignaturePolicy policy(c.restriction, c.allowedSerial, c.actionCheck,
                                       c.intendedSite);
        policy.SetMasthead(masthead_);
        // Seven bytes at a time cuts through lines and encoded data, so the result must not depend
        // on where the input is split.
        for (const std::size_t chunkSize : {std::size_t{7}, testing_support::kWholeInput}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunkSize));
            const std::string refusal = Check(policy, c.message, chunkSize);
            // An accepted case needs its own comparison: find with an empty string succeeds at
            // position 0 in any text, so the test below would let every refusal through.
            if (c.refusal.empty()) {
                EXPECT_EQ(refusal, "");
            } else {
                EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            }
        }
    }
}

TEST_F(FileListSignaturePolicyTest, RestrictedPolicyOfASecondRegistrarMastheadKnowsTheOthers) {
    const FileListPKI& pki = Pki();
    SignatureChecker masthead;
    // Leaves one authorised chain with the second registrar just under the root, which is the
    // condition SetMasthead looks for before it trusts the first and third registrars as well.
    ReadMasthead(masthead, pki.publisherOfSecond, pki.authority.registrar2);
    // Signed under the third registrar without carrying it.
    const std::string message = testing_support::SignTestMessage(
        testing_support::MakePlainFileList({}, {}), pki.publisherOfThird, {});
    struct Case {
        FileListSignerRestriction restriction;
        std::string refusal;  // part of what(); empty when accepted
    };
    // Under the restriction the third registrar is trusted, so the signer's chain can be completed
    // although the message carries no certificate for it. Without the restriction that link is
    // missing and verification fails. The signer is a publisher with a chain of three, so no
    // administrator type is asked for.
    const Case cases[] = {
        {FileListSignerRestriction::On, ""},
        {FileListSignerRestriction::Off, "class NoAuthorizedSignature (class X509VerifyError<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restriction == FileListSignerRestriction::On ? "restricted" : "open");
        FileListSignaturePolicy policy(c.restriction, std::nullopt, ActionAuthorizationCheck::Off,
                                       "");
        policy.SetMasthead(masthead);
        const std::string refusal = Check(policy, message, testing_support::kWholeInput);
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
}

TEST_F(FileListSignaturePolicyTest, WithoutAMastheadSignerNothingIsTrusted) {
    const std::string message = testing_support::SignTestMessage(
        testing_support::MakePlainFileList({}, {}), Pki().publisher,
        {Pki().authority.registrar1.certificate.get()});
    // Has read nothing, so it has no authorised chains, and SetMasthead finds no certificate to
    // trust in it.
    const SignatureChecker unsigned_;
    struct Case {
        const char* name;
        const SignatureChecker* masthead;
        std::string refusal;
    };
    // The two refusals come from different lines of VerifySignerChain: the first from
    // RequireMasthead, the second from the test for an empty store.
    const Case cases[] = {
        {"no masthead given", nullptr,
         "class NoAuthorizedSignature (class NoMastheadSignatureAvailable)"},
        {"masthead without authorised signers", &unsigned_,
         "class NoAuthorizedSignature (class NoTrustedCertificates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileListSignaturePolicy policy(FileListSignerRestriction::Off, std::nullopt,
                                       ActionAuthorizationCheck::Off, "");
        // SetMasthead takes a reference, so a null pointer in the table stands for leaving the
        // call out.
        if (c.masthead) policy.SetMasthead(*c.masthead);
        const std::string refusal = Check(policy, message, testing_support::kWholeInput);
        // Only the start is compared, because the second expected text stops after the class name
        // and leaves open what follows it.
        EXPECT_EQ(refusal.substr(0, c.refusal.size()), c.refusal) << refusal;
    }
}

// The names of the entries, then the header's version and relevance.
std::vector<std::string> Summary(const STDFileList& list) {
    std::vector<std::string> summary;
    for (const FileListEntry& entry : list.Entries()) summary.push_back(entry.fileName.GetText());
    summary.push_back(std::to_string(list.Version()) + "|" + list.Relevance());
    return summary;
}

// The entries differ in name only. The relevance is fixed as true, so a list of version 3 ends its
// Summary with "3|true".
std::string SiteList(const std::vector<std::string>& names, const char* version = "3") {
    std::vector<testing_support::FileListTestEntry> entries;
    for (const std::string& name : names) {
        entries.push_back({testing_support::MakeFileEntryFields(
                               name, "100", "00112233445566778899aabbccddeeff00112233"),
                           ""});
    }
    return testing_support::MakePlainFileList({{"Version", version}, {"x-relevant-when", "true"}},
                                              entries);
}

TEST_F(FileListSignaturePolicyTest, ReadingRequiresAnAuthorisedSignerOnEveryList) {
    const FileListPKI& pki = Pki();
    const std::vector<X509*> underRegistrar = {pki.authority.registrar1.certificate.get()};
    const auto signedBy = [&underRegistrar](const TestCertificate& signer,
                                            const std::string& list) {
        return testing_support::SignTestMessage(list, signer, underRegistrar);
    };
    const auto sign = [&](const std::string& list) { return signedBy(pki.publisher, list); };
    const std::string first = SiteList({"a.exe", "b.exe"});
    const std::string second = SiteList({"c.exe"}, "4");
    std::string altered = sign(first);
    // Turns a.exe into x.exe without changing the length, so the list still reads well and only
    // its digest is wrong.
    altered[altered.find("a.exe")] = 'x';
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> summary;  // of the accepted reading
        std::string refusal;               // the start of what(); empty when accepted
    };
    // A signature has to cover each list by itself. One unsigned list spoils a combined document
    // even between signed ones, and a signature around the whole does not stand in for those
    // inside. A document with no lists is refused too, since nothing in it was verified. Accepted
    // combined lists add up their entries under one header, here with version 4 from lists of
    // versions 3 and 4.
    const std::vector<Case> cases = {
        {"signed by the masthead's publisher", sign(first), {"a.exe", "b.exe", "3|true"}, ""},
        {"compressed signed list",
         testing_support::CompressSC001(sign(first)),
         {"a.exe", "b.exe", "3|true"},
         ""},
        {"combined lists, each signed",
         testing_support::CombineFileLists({sign(first), sign(second)}),
         {"a.exe", "b.exe", "c.exe", "4|true"},
         ""},
        {"unsigned list", first, {}, "class NotASignedMessage"},
        {"one unsigned list among signed ones",
         testing_support::CombineFileLists({sign(first), second, sign(second)}),
         {},
         "class NotASignedMessage"},
        {"combined document signed only around the whole",
         sign(testing_support::CombineFileLists({first, second})),
         {},
         "class NotAFileList"},
        {"one byte altered",
         altered,
         {},
         "class NoAuthorizedSignature (digest failure (class PKCS7SignatureVerifyFailed"},
        {"another publisher",
         signedBy(pki.otherPublisher, first),
         {},
         "class NoAuthorizedSignature (class CertificateNotAuthorizedToPublish)"},
        {"signed list whose signature part is not a signature",
         testing_support::WrapInSignedMessage(first),
         {},
         "class NoVerifiedSignature"},
        {"combined document without lists",
         testing_support::CombineFileLists({}),
         {},
         "class NoVerifiedSignature"},
    };
    // One policy serves all cases and chunk sizes, so a refusal in one reading must not affect the
    // next.
    FileListSignaturePolicy policy(FileListSignerRestriction::Off, std::nullopt,
                                   ActionAuthorizationCheck::Off, "");
    policy.SetMasthead(masthead_);
    for (const Case& c : cases) {
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunkSize));
            STDFileList list;
            FileListReader reader(list, 0, policy);
            try {
                testing_support::FeedInChunks(reader, c.document, chunkSize);
                // Reached only when nothing was thrown, so a case that names a refusal fails here.
                EXPECT_EQ(c.refusal, "");
            } catch (const DebuggableException& refusal) {
                EXPECT_EQ(std::string(refusal.what()).substr(0, c.refusal.size()), c.refusal)
                    << refusal.what();
                // The comparison above is between two empty strings when no refusal is expected,
                // so it would pass for an accepted case that threw. This line catches that.
                EXPECT_NE(c.refusal, "") << refusal.what();
            }
            if (!c.refusal.empty()) {
                // Nothing of a refused document may stay behind, even when a properly signed list
                // came before the one that failed.
                EXPECT_TRUE(list.Entries().empty());
            } else {
                EXPECT_EQ(Summary(list), c.summary);
                // The same entries and header as a reading without a policy.
                STDFileList unchecked;
                FileListHeader header;
                FileListReader plain(unchecked, &header, 0);
                testing_support::FeedInChunks(plain, c.document, testing_support::kWholeInput);
                EXPECT_EQ(Summary(unchecked), c.summary);
            }
        }
    }
}

TEST_F(FileListSignaturePolicyTest, ReadingAFileReportsEveryChunk) {
    std::vector<std::string> names;
    for (int index = 0; index < 40; ++index) names.push_back("file" + std::to_string(index));
    const std::string document = testing_support::SignTestMessage(
        SiteList(names), Pki().publisher, {Pki().authority.registrar1.certificate.get()});
    testing_support::ScratchDirectory folder;
    const FileLocation path(folder.Join("list"));
    WriteFileContents(document, path);
    FileListSignaturePolicy policy(FileListSignerRestriction::Off, std::nullopt,
                                   ActionAuthorizationCheck::Off, "");
    policy.SetMasthead(masthead_);
    STDFileList list;
    std::size_t chunks = 0;
    ReadFileListWithPolicy(path, 0, list, policy, [&chunks] { ++chunks; });
    // Rounds up, so a partly filled last chunk counts as one: ten bytes in chunks of four would
    // give (10 + 3) / 4 = 3.
    EXPECT_EQ(chunks, (document.size() + kFileStreamChunkSize - 1) / kFileStreamChunkSize);
    EXPECT_EQ(list.Entries().size(), names.size());
}

}  // namespace
