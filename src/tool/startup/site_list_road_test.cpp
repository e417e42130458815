// The built program making a first site list (-site with a file that does not exist yet)
// in a scratch tool folder: the WebUI site list comes from a loopback server named by the
// tool's settings, other sites from signed mastheads in "OtherSites", and the history
// file is read back with the sqlite3 command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/masthead_fixture.h"
#include "testing/test_certificates.h"
#include "testing/test_pki.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

// Nothing serves this address: it only has to travel from the settings into the list and the
// history. The expected WebUI Common address follows from it, with the last path part "cvnsupport"
// replaced by "webui-common".
constexpr std::string_view kContentSupportURL = "http://content.test/cgi-bin/cvgather/cvnsupport";
// The two entries differ on purpose in form: one has no spaces around "=", the other has them, and
// both must give a clean name and address. The ";" line must give no site. WebUI Common is not in
// here, yet the runs report three WebUI sites: these two and that one.
constexpr std::string_view kWebUIList =
    "; WebUI sites\r\n[common]\r\nWebUI Inventory=http://webui.test/inventory\r\n"
    "[Patch]\r\nWebUI Patches = http://webui.test/patches\r\n";

// Compared byte for byte, CRLF included, so a change to the program's list heading must be made
// here as well. Tests that only need to know that a list was written compare just this many
// leading bytes.
const std::string kHeader =
    "# A: Gather site contents and download files.\r\n"
    "# G: Gather site contents but do not download files.\r\n"
    "# D: Do not gather site contents but download files.\r\n"
    "# R: Force to gather site contents and download files.\r\n"
    "# Q: Force to gather site contents but do not download files.\r\n"
    "# N: Ignore site.\r\n";

// The requests point at their signers, which therefore live for the whole process.
const testing_support::DeploymentMastheadSigner& Signer(std::string name, std::string url) {
    // A std::map keeps its elements in place when others are added, so references handed out
    // earlier stay valid.
    static std::map<std::string, testing_support::DeploymentMastheadSigner> signers;
    const auto found = signers.find(name);
    if (found != signers.end()) return found->second;
    return signers
        .emplace(name, testing_support::MakeDeploymentMastheadSigner(name, url, "Test Deployment"))
        .first->second;
}

// The sqlite3 command prints one row to a line with "|" between the columns, which is the form of
// the expected texts, the closing newline included. It opens the file itself, so call this once
// the run has ended.
std::string Query(const ToolFolder& folder, const std::string& sql) {
    return testing_support::RunProgramChecked({"sqlite3", folder.Join("Ferrio.db").string(), sql});
}

// Each test gets a new tool folder and list server, filled by the constructor with what the tests
// share: the WebUI list, the certificates and two mastheads. The settings are left out, because
// some tests need them incomplete or pointing elsewhere; a test therefore calls WriteSettings,
// WriteBothSettings or ServeListOverTLS before it starts the program.
class SiteListRoadTest : public ::testing::Test {
protected:
    // Runs before the first fixture is built, whose constructor already signs mastheads in this
    // process. The program under test is a process of its own and does not share this setup.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    SiteListRoadTest() {
        server_.ServeBytes("/download/webui/webui-urls.inf", std::string(kWebUIList));
        testing_support::WriteBuiltInCertificates(folder_.Path(),
                                                  testing_support::SharedContentAuthority());
        std::filesystem::create_directory(folder_.Join("OtherSites"));
        testing_support::WriteBytes(
            folder_.Join("OtherSites/alpha.emdm").string(),
            testing_support::MakeMasthead(
                Signer("Other Alpha", "http://other.test/alpha").Request()));
        // This is a copy, so the change to its signature leaves the shared signer's own request as
        // it was. Name and address stay well formed: the signature is what sets this masthead
        // apart from the accepted one, and "Other Beta" must never reach the output.
        testing_support::MastheadRequest broken =
            Signer("Other Beta", "http://other.test/beta").Request();
        broken.signature = testing_support::MastheadSignature::ContentByteChanged;
        testing_support::WriteBytes(folder_.Join("OtherSites/broken.emdm").string(),
                                    testing_support::MakeMasthead(broken));
    }

    // May be called repeatedly in one test: an existing folder is no error for create_directory,
    // and opening the file again empties it, so the last call's values are the only ones. The
    // folder name must match the FERRIO_REGISTRY_DIR that the fixture gives to each run.
    void WriteSettings(const std::string& values) {
        std::filesystem::create_directory(folder_.Join("registry"));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a run can read it.
        std::ofstream(folder_.Join("registry/machine.reg"))
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
            << values;
    }
    // The list server setting holds only the server's root; the program itself arrives at
    // /download/webui/webui-urls.inf, the path under which the constructor serves the list.
    void WriteBothSettings() {
        WriteSettings("\"SupportSiteAddress\"=\"" + std::string(kContentSupportURL) +
                      "\"\n\"WebUISiteListServer\"=\"" + server_.Url("/") + "\"\n");
    }
    // The relative name lands in the tool folder because the fixture starts the program there. The
    // tests with a TLS list server call Run themselves and leave out -no-usehttps.
    ProgramResult MakeList() const { return folder_.Run({"-site", "list.txt", "-no-usehttps"}); }

    // Serves the WebUI list over TLS under a certificate of the identity that the list's CA
    // issued, names that server in the settings and writes "ca.pem" (that CA) and
    // "other.pem" (a CA of nothing) into the tool folder; answers the list's address.
    std::string ServeListOverTLS(const testing_support::CertificateRequest& identity) {
        const testing_support::TestCertificate authority =
            testing_support::MakeTestAuthority({.commonName = "List Server CA"});
        const testing_support::TestCertificate issued =
            testing_support::IssueTestCertificate(authority, identity);
        // Kept in a member, not a local, so that the server goes on answering after this function
        // returns, while the test's runs fetch from it.
        secure_.emplace(
            testing_support::TlsIdentity{testing_support::CertificatePEM(issued.certificate.get()),
                                         testing_support::PrivateKeyPEM(issued.key.get())});
        secure_->ServeBytes("/download/webui/webui-urls.inf", std::string(kWebUIList));
        // This CA has no part in the served certificate's chain, so a run given "other.pem" must
        // refuse the server, while "ca.pem" lets the chain be verified.
        const testing_support::TestCertificate stranger =
            testing_support::MakeTestAuthority({.commonName = "Another CA"});
        testing_support::WriteCertificatePEMFile(folder_.Join("other.pem").string(),
                                                 stranger.certificate.get());
        testing_support::WriteCertificatePEMFile(folder_.Join("ca.pem").string(),
                                                 authority.certificate.get());
        WriteSettings("\"SupportSiteAddress\"=\"" + std::string(kContentSupportURL) +
                      "\"\n\"WebUISiteListServer\"=\"" + secure_->Url("/") + "\"\n");
        return secure_->Url("/download/webui/webui-urls.inf");
    }

    testing_support::LoopbackContentServer server_;
    // Empty unless a test calls ServeListOverTLS; the other tests use the plain server alone.
    std::optional<testing_support::LoopbackContentServer> secure_;
    ToolFolder folder_;
};

TEST_F(SiteListRoadTest, WritesTheSupportWebUIAndVerifiedOtherSitesAndSavesThem) {
    WriteBothSettings();
    const ProgramResult first = MakeList();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // Compared whole, so order and flags count too: the support site, the verified other sites,
    // then the WebUI sites under their own heading. Only CVN Support and WebUI Common start as G;
    // the sites that come from the served list or from a masthead start as N and are ignored until
    // the user changes the letter.
    EXPECT_EQ(ReadWholeFile(folder_.Join("list.txt")),
              kHeader + "G::CVN Support::" + std::string(kContentSupportURL) +
                  "\r\nN::Other Alpha::http://other.test/alpha\r\n### WebUI sites\r\n"
                  "G::WebUI Common::http://content.test/cgi-bin/cvgather/webui-common\r\n"
                  "N::WebUI Inventory::http://webui.test/inventory\r\n"
                  "N::WebUI Patches::http://webui.test/patches\r\n");
    // Each entry is looked up on its own, so their order among each other is not tested. The entry
    // of several lines does fix an order: the history is saved before the list is reported as
    // written.
    for (const std::string& line : std::vector<std::string>{
             "WebUI Site [WebUI Inventory] added.\n", "WebUI Site [WebUI Patches] added.\n",
             "3 WebUI sites added.\n", "Other site [Other Alpha] added.\n",
             "Saving history. Do not terminate until save completes.\nSaved.\nList of sites is "
             "written to " +
                 folder_.Join("list.txt").string() + ".\n",
             "Operation successfully completed.\n"}) {
        EXPECT_NE(first.out.find(line), std::string::npos) << line << " in\n" << first.out;
    }
    // A refused masthead costs only its own site: it is reported on standard error, while the run
    // still answers 0 and the good masthead beside it is taken.
    EXPECT_NE(first.err.find("/OtherSites/broken.emdm of an other site was not accepted: "),
              std::string::npos)
        << first.err;
    EXPECT_EQ(first.out.find("Other Beta"), std::string::npos);

    // The version that the last test of this file sees the program insist on.
    EXPECT_EQ(Query(folder_, "select key || '|' || value from CONFIG"), "DBVer|4\n");
    const std::string sites =
        "select SITEID, SiteName, URL, WebUISite, OtherSite from SITES order by SITEID";
    const std::string stored = Query(folder_, sites);
    // The numbers follow the order of adding, not that of the list file: Other Alpha stands second
    // in the list but has number 5, after the support site and the three WebUI sites. The last two
    // columns mark WebUI and other sites.
    EXPECT_EQ(stored, "1|CVN Support|" + std::string(kContentSupportURL) +
                          "|0|0\n"
                          "2|WebUI Common|http://content.test/cgi-bin/cvgather/webui-common|1|0\n"
                          "3|WebUI Inventory|http://webui.test/inventory|1|0\n"
                          "4|WebUI Patches|http://webui.test/patches|1|0\n"
                          "5|Other Alpha|http://other.test/alpha|0|1\n");

    // The same sources again, the list removed by the user: nothing is added and every
    // site keeps its number.
    std::filesystem::remove(folder_.Join("list.txt"));
    // With the list gone the program makes a new one; were it still there, the run would read it
    // and gather its sites instead. The history stays, and it is what the second run must
    // recognise the sites by.
    const ProgramResult second = MakeList();
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(second.out.find("added"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("removed"), std::string::npos) << second.out;
    EXPECT_EQ(Query(folder_, sites), stored);
    EXPECT_EQ(ReadWholeFile(folder_.Join("list.txt")).substr(0, kHeader.size()), kHeader);
}

// A list shared through a symbolic link that leads to no file yet: the first run writes
// the list through the link, which stays, and the next run reads it there.
TEST_F(SiteListRoadTest, ALinkToAListYetToBeWrittenIsWrittenThrough) {
    WriteBothSettings();
    std::filesystem::create_directory(folder_.Join("shared"));
    // A relative target is read from the link's own folder, so this leads to "shared/sites.txt" in
    // the tool folder. That folder has to exist already; the file must not.
    std::filesystem::create_symlink("shared/sites.txt", folder_.Join("list.txt"));

    const ProgramResult first = MakeList();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // is_symlink looks at the link itself, not at what it leads to. A program that wrote a new
    // file and renamed it over "list.txt" would leave a regular file here and fail.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.Join("list.txt")));
    EXPECT_EQ(ReadWholeFile(folder_.Join("shared/sites.txt")).substr(0, kHeader.size()), kHeader);

    // The next run gathers the sites of that list (their hosts are not reachable here).
    const ProgramResult second = MakeList();
    // The exit code is left unchecked because the gather cannot reach its hosts. This line shows
    // that the G row written by the first run was read through the link, and the next check that
    // no second list was made.
    EXPECT_NE(second.out.find("Gathering site [CVN Support]"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("List of sites is written"), std::string::npos) << second.out;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.Join("list.txt")));
}

// A masthead's gather address is taken byte for byte: written to the list escaped, it
// must still name its site when the list is read back, wherever the stray byte stands.
TEST_F(SiteListRoadTest, AnOtherSiteWhoseAddressHoldsStrayBytesIsFoundByItsListedAddress) {
    WriteBothSettings();
    // The byte 0xE9 stands once in the path and once inside the scheme, where the address no
    // longer starts like a URL at all. In "h\xe9ttp" the escape ends before the "t", which is no
    // hexadecimal digit.
    const struct {
        const char* file;
        const char* name;
        std::string url;
    } sites[] = {{"gamma.emdm", "Other Gamma", "http://other.test/dl;j=\xe9"},
                 {"delta.emdm", "Other Delta", "h\xe9ttp://other.test/"}};
    for (const auto& site : sites) {
        // Made here and not through Signer, which passes no string type. It need not outlive this
        // pass of the loop, since the masthead is built and written before the pass ends.
        const testing_support::DeploymentMastheadSigner signer =
            testing_support::MakeDeploymentMastheadSigner(site.name, site.url, "Test Deployment",
                                                          testing_support::NameStringType::IA5);
        testing_support::WriteBytes(folder_.Join("OtherSites").append(site.file).string(),
                                    testing_support::MakeMasthead(signer.Request()));
    }
    const ProgramResult first = MakeList();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    std::string list = ReadWholeFile(folder_.Join("list.txt"));
    // The stray byte is expected as "%e9", in lower-case digits, and everything around it
    // unchanged.
    for (const std::string line : {"N::Other Gamma::http://other.test/dl;j=%e9\r\n",
                                   "N::Other Delta::h%e9ttp://other.test/\r\n"}) {
        EXPECT_NE(list.find(line), std::string::npos) << line << " in\n" << list;
    }

    // Every site ignored, so that the run reaches no host.
    for (std::size_t at = list.find("\nG::"); at != std::string::npos; at = list.find("\nG::"))
        list[at + 1] = 'N';
    testing_support::WriteBytes(folder_.Join("list.txt").string(), list);
    const ProgramResult second = MakeList();
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    // An address that did not lead back to its site would be reported here, even though the row is
    // ignored.
    EXPECT_EQ(second.err.find("Invalid site"), std::string::npos) << second.err;
    EXPECT_EQ(ReadWholeFile(folder_.Join("list.txt")), list) << "the list stays as it was";
}

// Each case must end with exit code 1, its own message last and no list file. A list left behind
// by a failed run would make the next run take it for the user's and gather from it.
TEST_F(SiteListRoadTest, FailsWithoutTheWebUIListServerOrItsList) {
    // Serves nothing, so it answers a request for the list with 404.
    const testing_support::LoopbackContentServer listless;
    const std::string support =
        "\"SupportSiteAddress\"=\"" + std::string(kContentSupportURL) + "\"\n";
    struct Case {
        const char* name;
        std::string settings;
        std::string error;
    };
    // A single missing setting is named alone, while two missing ones are named together in one
    // sentence, so that the user can mend both at once. The last case gives the server as "/bad",
    // yet expects the error of the list served under /download: that part of the address does not
    // carry over into the list's path.
    const std::vector<Case> cases = {
        {"no list server set", support,
         "ERROR: The vendor server setting WebUISiteListServer is not set: give it under "
         "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in " +
             folder_.Join("registry/machine.reg").string() + ".\n"},
        {"no support site set", "\"WebUISiteListServer\"=\"" + server_.Url("/") + "\"\n",
         "ERROR: The vendor server setting SupportSiteAddress is not set: give it under "
         "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in " +
             folder_.Join("registry/machine.reg").string() + ".\n"},
        {"neither vendor server set", "",
         "ERROR: The vendor server settings SupportSiteAddress and WebUISiteListServer are not "
         "set: give them under HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in " +
             folder_.Join("registry/machine.reg").string() + ".\n"},
        {"a server without the list",
         support + "\"WebUISiteListServer\"=\"" + listless.Url("/") + "\"\n",
         "ERROR: The WebUI site list could not be fetched from " +
             listless.Url("/download/webui/webui-urls.inf") +
             ": Unexpected HTTP response: 404 Not Found\n"},
        {"a site line before any section",
         support + "\"WebUISiteListServer\"=\"" + server_.Url("/bad") + "\"\n",
         "ERROR: WebUI site list file contains line without section header: "
         "Orphan=http://webui.test/orphan\n"},
    };
    // Replaces the good list from the constructor. The second case names this server too, but its
    // expected error is about the missing support site, not about this line.
    server_.ServeBytes("/download/webui/webui-urls.inf", "Orphan=http://webui.test/orphan\r\n");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteSettings(row.settings);
        const ProgramResult result = MakeList();
        EXPECT_EQ(result.exitCode, 1);
        // Only the end is compared, so earlier notices on standard error do no harm, but nothing
        // may follow the error.
        EXPECT_TRUE(result.err.ends_with(row.error)) << result.err;
        EXPECT_FALSE(std::filesystem::exists(folder_.Join("list.txt")));
    }
}

// The first run is often the first contact with the vendor's server, whose CA the user
// has not named yet.
TEST_F(SiteListRoadTest, AListServerThatIsNotTrustedIsNamedWithTheOptionThatTrustsIt) {
    // The certificate names the very address that the program asks for, so trust in its CA is the
    // only thing that can fail.
    const std::string listAddress =
        ServeListOverTLS({.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}});
    const std::string hint =
        ". The server's certificate is not trusted: -cacert FILE names the file of CA "
        "certificates (PEM) that it chains to.\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string failure;
    };
    // The two failures carry different numbers, but both must end in the same hint, since naming
    // the right CA file mends either.
    const std::vector<Case> cases = {
        {"a CA file of another CA",
         {"-cacert", folder_.Join("other.pem").string()},
         "HTTP Error 60: "},
        {"no CA file in the tool folder", {}, "HTTP Error 77: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"-site", "list.txt"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProgramResult result = folder_.Run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("ERROR: The WebUI site list could not be fetched from " +
                                  listAddress + ": " + row.failure),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(result.err.ends_with(hint)) << result.err;
        EXPECT_FALSE(std::filesystem::exists(folder_.Join("list.txt")));
    }
    // The counterpart to the cases above: with the same server and settings, only the CA file
    // changes and the list is written. It also shows that the failed runs left nothing behind that
    // stops a later one.
    const ProgramResult trusted =
        folder_.Run({"-site", "list.txt", "-cacert", folder_.Join("ca.pem").string()});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
    EXPECT_TRUE(std::filesystem::exists(folder_.Join("list.txt")));
}

// A certificate for another host name is no matter of a CA to trust: the run says so, also
// when -cacert names the CA that the certificate chains to.
TEST_F(SiteListRoadTest, AListServerWhoseCertificateIsForAnotherHostIsToldFromAnUntrustedOne) {
    // The reverse of the test before: the chain can be verified with "ca.pem", but the certificate
    // names only other.test while the program asks 127.0.0.1.
    const std::string listAddress =
        ServeListOverTLS({.commonName = "other.test", .dnsNames = {"other.test"}});
    struct Case {
        const char* name;
        std::string caFile;
        std::string reason;
    };
    // Both cases fail with the same number, so the closing sentence alone tells them apart. In the
    // second one both the chain and the name are wrong, and the chain is what must be reported:
    // advice about the host name would not help while the CA is unknown.
    const Case cases[] = {
        {"the CA of its chain", folder_.Join("ca.pem").string(),
         "The server's certificate is for another host name: it does not name 127.0.0.1, the "
         "host the tool asked for."},
        // The chain is checked first.
        {"a CA file of another CA", folder_.Join("other.pem").string(),
         "The server's certificate is not trusted: -cacert FILE names the file of CA "
         "certificates (PEM) that it chains to."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramResult result = folder_.Run({"-site", "list.txt", "-cacert", row.caFile});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("ERROR: The WebUI site list could not be fetched from " +
                                  listAddress + ": HTTP Error 60: "),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(result.err.ends_with(". " + row.reason + "\n")) << result.err;
        EXPECT_FALSE(std::filesystem::exists(folder_.Join("list.txt")));
    }
}

// The settings are complete and the list server is ready, so the version in the history is the
// only reason to stop.
TEST_F(SiteListRoadTest, AHistoryOfAnotherVersionStopsTheRunBeforeTheRoad) {
    WriteBothSettings();
    // A CONFIG table with the one version row is enough here: the program must refuse 5, where it
    // expects 4, before it needs any other table.
    testing_support::RunProgramChecked({"sqlite3", folder_.Join("Ferrio.db").string(),
                                        "create table CONFIG ( key TEXT, value TEXT ); insert into "
                                        "CONFIG values ('DBVer', '5');"});
    const std::string before = ReadWholeFile(folder_.Join("Ferrio.db"));
    const ProgramResult result = MakeList();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.starts_with(
        "ERROR: History initialization error: Ferrio tool expects history database of version "
        "'4' but the database version is '5'."))
        << result.err;
    // Compared byte for byte: a history that the program does not understand must not be altered,
    // not even by opening it.
    EXPECT_EQ(ReadWholeFile(folder_.Join("Ferrio.db")), before);
    EXPECT_FALSE(std::filesystem::exists(folder_.Join("list.txt")));
    // The fixture's server would have recorded a fetch of the WebUI list, so an empty record shows
    // that the version was checked before any source was asked.
    EXPECT_TRUE(server_.Requests().empty()) << "no road ran";
}

}  // namespace
