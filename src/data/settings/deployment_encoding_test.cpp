/*
 * Exercises the search for the deployment's encoding name and the masthead reader beneath it. Test
 * mastheads are written as files into a scratch directory or fed to the reader directly, and the
 * client settings go into in-memory registry hives that stand in for the machine's own. The
 * fixture tests then add or withhold one source at a time, so the name returned shows which source
 * was used. The signed reader is process-wide state, and the test that installs one removes it
 * again.
 */
#include "data/settings/deployment_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/settings/masthead_character_sets.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/registry.h"
#include "testing/chunked_feed.h"
#include "testing/scratch_directory.h"

namespace {

constexpr std::string_view kOptions = "SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions";
constexpr std::string_view kClient = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\";

// A masthead as a site publishes it: signed content whose headers carry the settings,
// then a signature part (here not a valid signature, which the unchecked read ignores).
std::string Masthead(std::string_view contentHeaders) {
    // The given headers must be empty or end in CRLF, because the blank line that follows closes
    // the header block of the signed content. The two fixed charset headers further down are
    // decoys with values of their own: if either name turned up in a result, the reader would have
    // taken a header from the wrong part.
    return "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/signed; protocol=\"application/pkcs7-signature\"; micalg=sha1; "
           "boundary=\"outer\"\r\n"
           "\r\n"
           "This is a signed message.\r\n"
           "--outer\r\n"
           "Content-Type: multipart/mixed; boundary=\"inner\"\r\n" +
           std::string(contentHeaders) +
           "\r\n"
           "--inner\r\n"
           "Content-Type: text/plain\r\n"
           "x-cvn-mnd-charset: from-an-inner-part\r\n"
           "\r\n"
           "Operator-List\r\n"
           "--inner--\r\n"
           "\r\n"
           "--outer\r\n"
           "Content-Type: application/pkcs7-signature\r\n"
           "x-cvn-mnd-charset: from-the-signature\r\n"
           "\r\n"
           "MIIBroken==\r\n"
           "--outer--\r\n";
}

class DeploymentEncodingTest : public ::testing::Test {
protected:
    std::string WriteMasthead(std::string_view name, const std::string& text) {
        const std::string path = scratch_.Join(name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps the CRLF line ends as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Being a helper with ASSERT_TRUE it must return void, and a failed write ends the helper, not
    // the calling test. For "MndEncoding" the key is kClient followed by
    // "_CVNClient_MndEncoding_IANAName".
    void SetClientSetting(std::string_view module, std::string_view text) {
        ASSERT_TRUE(WriteRegistryString(
            RegistryRoot::LocalMachine,
            std::string(kClient) + "_CVNClient_" + std::string(module) + "_IANAName", "value",
            text));
    }

    // Members are destroyed in reverse order, so the override ends before the two hives it refers
    // to. Keep it declared after them.
    testing_support::ScratchDirectory scratch_;
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
};

TEST_F(DeploymentEncodingTest, SignedContentHeadersAreReadWithoutTheSignature) {
    const FileLocation masthead(WriteMasthead(
        "a.amdm", Masthead("x-cvn-mnd-charset: windows-1252\r\nx-cvn-report-charset: UTF-8\r\n")));
    const MastheadCharacterSets sets = ReadMastheadCharacterSets(masthead);
    EXPECT_EQ(sets.mndCharset, "windows-1252");
    EXPECT_EQ(sets.reportCharset, "UTF-8");

    const MastheadCharacterSets none = ReadMastheadCharacterSets(
        FileLocation(WriteMasthead("b.amdm", Masthead("x-cvn-other: 1\r\n"))));
    EXPECT_EQ(none.mndCharset, "");
    EXPECT_EQ(none.reportCharset, "");

    EXPECT_THROW(ReadMastheadCharacterSets(FileLocation(scratch_.Join("missing.amdm"))),
                 FileNotFoundError);
}

// Small chunks cut header names, values and CRLF pairs in two, and the result must not depend on
// where the cuts fall.
TEST(MastheadCharacterSetReader, ReadsTheSameInEveryChunkSize) {
    const std::string masthead = Masthead(
        "x-cvn-mnd-charset: windows-1252\r\nx-cvn-mnd-charset: ISO-8859-2\r\n"
        "x-cvn-report-charset: UTF-8\r\n");
    for (const std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        MastheadCharacterSetReader reader;
        testing_support::FeedInChunks(reader, masthead, chunk);
        EXPECT_EQ(reader.Result().mndCharset, "ISO-8859-2")
            << "a later header replaces an earlier one";
        EXPECT_EQ(reader.Result().reportCharset, "UTF-8");
    }
}

// One reader takes all four inputs in turn, which also shows that values and the header flag of an
// earlier stream do not leak into the next one.
TEST(MastheadCharacterSetReader, UnsignedMessageGivesItsOwnHeadersAndJunkIsRefused) {
    MastheadCharacterSetReader reader;
    testing_support::FeedInChunks(reader, "x-cvn-mnd-charset: UTF-8\r\n\r\nbody\r\n",
                                  testing_support::kWholeInput);
    EXPECT_EQ(reader.Result().mndCharset, "UTF-8");
    const std::string longValue(300, 'x');
    testing_support::FeedInChunks(reader, "x-cvn-mnd-charset: " + longValue + "\r\n\r\n",
                                  testing_support::kWholeInput);
    // 300 bytes go in and the first 256 come out: a long value is cut, not refused.
    EXPECT_EQ(reader.Result().mndCharset, longValue.substr(0, 256));
    EXPECT_THROW(testing_support::FeedInChunks(reader, "\x01\x02 not a message\r\n",
                                               testing_support::kWholeInput),
                 MastheadNotAMessage);
    EXPECT_THROW(testing_support::FeedInChunks(reader, "", testing_support::kWholeInput),
                 MastheadNotAMessage);
}

TEST_F(DeploymentEncodingTest, MastheadComesFirst) {
    SetClientSetting("MndEncoding", "UTF-8");
    const FileLocation masthead(
        WriteMasthead("a.amdm", Masthead("x-cvn-mnd-charset: windows-1252\r\n")));
    EXPECT_EQ(GetDeploymentEncodingName(&masthead), "windows-1252");
}

// The masthead is a well-formed message without the charset header, so it yields an empty name and
// the search goes on. Settings are added between calls and change the next answer, so a result
// must not be cached across calls.
TEST_F(DeploymentEncodingTest, ClientSettingsFollowThenTheSystemEncoding) {
    const FileLocation masthead(WriteMasthead("a.amdm", Masthead("")));
    EXPECT_EQ(GetDeploymentEncodingName(&masthead), "UTF-8") << "the system encoding";
    SetClientSetting("DeploymentEncoding", "windows-1252");
    EXPECT_EQ(GetDeploymentEncodingName(&masthead), "windows-1252");
    SetClientSetting("MndEncoding", "ISO-8859-1");
    EXPECT_EQ(GetDeploymentEncodingName(&masthead), "ISO-8859-1")
        << "MndEncoding wins over DeploymentEncoding";
}

TEST_F(DeploymentEncodingTest, MissingOrUnreadableMastheadLeadsToTheSettings) {
    SetClientSetting("DeploymentEncoding", "windows-1252");
    EXPECT_EQ(GetDeploymentEncodingName(), "windows-1252") << "no client StoragePath";
    const FileLocation missing(scratch_.Join("missing.amdm"));
    EXPECT_EQ(GetDeploymentEncodingName(&missing), "windows-1252");
    // The space ends the hex escape; a hex digit directly after \x02 would become part of it.
    const FileLocation notMime(WriteMasthead("junk.amdm", "\x01\x02 not a message"));
    EXPECT_EQ(GetDeploymentEncodingName(&notMime), "windows-1252");
}

TEST_F(DeploymentEncodingTest, ClientActionSiteMastheadIsTheDefault) {
    WriteMasthead("ActionSite.amdm", Masthead("x-cvn-mnd-charset: Shift_JIS\r\n"));
    ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, kOptions, "StoragePath",
                                    scratch_.Path().string()));
    EXPECT_EQ(GetDeploymentEncodingName(), "Shift_JIS");
}

// The file itself names windows-1252, which the unchecked read would return. Getting KOI8-R shows
// that a refusal by the installed reader goes on to the settings and does not fall back to that
// read.
TEST_F(DeploymentEncodingTest, SignedReaderIsUsedOnceInstalled) {
    const FileLocation masthead(
        WriteMasthead("a.amdm", Masthead("x-cvn-mnd-charset: windows-1252\r\n")));
    SetSignedMastheadCharsetReader(
        [](const FileLocation&) -> std::string { throw FileNotFoundError(); });
    SetClientSetting("DeploymentEncoding", "KOI8-R");
    const std::string refused = GetDeploymentEncodingName(&masthead);
    SetSignedMastheadCharsetReader([](const FileLocation&) { return std::string("checked"); });
    const std::string checked = GetDeploymentEncodingName(&masthead);
    // Both results are collected first and the reader is removed before they are compared, so
    // tests that run later in this process get the unchecked read again.
    SetSignedMastheadCharsetReader(nullptr);
    EXPECT_EQ(refused, "KOI8-R") << "a masthead whose signature is refused gives nothing";
    EXPECT_EQ(checked, "checked");
}

}  // namespace
