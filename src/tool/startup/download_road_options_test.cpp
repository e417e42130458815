// Options of the built program's download from a site list (download_road_fixture.h):
// -nogather, and -noverify against an HTTPS server that the CA file does not trust.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_certificates.h"
#include "tool/startup/download_road_fixture.h"

namespace {

namespace fs = std::filesystem;
using tool_test_support::Contains;
using tool_test_support::DownloadRoadTest;
using tool_test_support::Payload;
using tool_test_support::ProgramResult;

// The history names what the last gather found; -nogather downloads that without asking
// the site's server for anything, and without saving the history first.
TEST_F(DownloadRoadTest, NoGatherDownloadsWhatTheHistoryNamesWithoutGathering) {
    const std::vector<Payload> gathered = ServedFiles("gathered", 2, 1000);
    Publish(3, gathered);
    ASSERT_EQ(Run({}).exitCode, 0);
    // Of another size, so that its bytes differ from those gathered.
    const std::vector<Payload> published = ServedFiles("published", 1, 1500);
    Publish(4, published);
    const std::size_t requestsBefore = server_.Requests().size();

    const ProgramResult run = Run({"-download", "-nogather"});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Gathering skipped per -nogather option.\n")) << run.out;
    EXPECT_FALSE(Contains(run.out, "Saving history before starting download.")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 2 success, 0 failed.\n"))
        << run.out;
    for (const Payload& file : gathered) EXPECT_TRUE(fs::exists(Cache() / file.sha256));
    EXPECT_FALSE(fs::exists(Cache() / published.front().sha256));
    const std::vector<testing_support::RecordedRequest> requests = server_.Requests();
    for (std::size_t i = requestsBefore; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].target.starts_with("/files/gathered")) << requests[i].target;
    }
}

// -noverify downloads from a server whose certificate the CA file does not vouch for;
// without it, the same download is refused and nothing enters the cache.
TEST_F(DownloadRoadTest, NoVerifyTakesAServerTheCAFileDoesNotTrust) {
    const testing_support::TestCertificate authority =
        testing_support::MakeTestAuthority({.commonName = "Payload Server CA"});
    const testing_support::TestCertificate certificate = testing_support::IssueTestCertificate(
        authority, {.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}});
    testing_support::LoopbackContentServer secure(
        {testing_support::CertificatePEM(certificate.certificate.get()),
         testing_support::PrivateKeyPEM(certificate.key.get())});
    // The tool folder's CA file trusts another authority only.
    const testing_support::TestCertificate other =
        testing_support::MakeTestAuthority({.commonName = "Some Other CA"});
    testing_support::WriteCertificatePEMFile(folder_.Join("ca-bundle.crt"),
                                             other.certificate.get());
    Payload file{secure.Url("/files/secure"), testing_support::GeneratedBytes(17, 5000), ""};
    file.sha256 = testing_support::Sha256Hex(file.body);
    secure.ServeBytes("/files/secure", file.body);
    Publish(3, {file});
    const std::string noVerify =
        "-noverify specified. Even when URL starts with https, server will not be verified.\n";

    const ProgramResult refused = Run({"-download"});
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_TRUE(Contains(refused.out, "Download operation completed. 0 success, 1 failed.\n"))
        << refused.out;
    EXPECT_FALSE(Contains(refused.out, noVerify)) << refused.out;
    EXPECT_FALSE(fs::exists(Cache() / file.sha256));

    const ProgramResult taken = Run({"-download", "-noverify"});
    EXPECT_EQ(taken.exitCode, 0) << taken.out << taken.err;
    EXPECT_TRUE(Contains(taken.out, noVerify)) << taken.out;
    EXPECT_TRUE(Contains(taken.out, "Download operation completed. 1 success, 0 failed.\n"))
        << taken.out;
    EXPECT_EQ(tool_test_support::ReadWholeFile(Cache() / file.sha256), file.body);
}

}  // namespace
