/*
 * Downloads from loopback HTTP and HTTPS servers into scratch directories, then checks the
 * target's contents, the names left beside it and the exceptions raised. Tests set up a server,
 * adjust the fixture's options_ (CA file, HTTPS mode, time limit) and call DownloadToFile with the
 * shared requester. Certificates and downloads have separate directories, so a listing of the
 * second shows just what the downloads left there.
 */
#include "net/requester/download_to_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/log_capture.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::EntryNames;

using testing_support::LoopbackContentServer;
using testing_support::ScratchDirectory;

// Compares a file with the generated pattern block by block.
void ExpectGeneratedFile(const std::string& path, std::uint64_t size) {
    const std::optional<std::uint64_t> mismatch = testing_support::FirstGeneratedFileMismatch(path);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_FALSE(mismatch) << "first difference at " << *mismatch;
    // A file cut short could agree with the pattern as far as it goes, so the size is checked as
    // well.
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

// A test CA, a server certificate for 127.0.0.1 issued by it, and the CA's PEM file.
class TestTrust {
public:
    explicit TestTrust(const ScratchDirectory& folder)
        : authority_(testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"})),
          server_(testing_support::IssueTestCertificate(
              authority_, {.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}})),
          caFile_(folder.Join("ca.pem")) {
        testing_support::WriteCertificatePEMFile(caFile_, authority_.certificate.get());
    }

    // What the server presents: its own certificate and key, without the authority's certificate,
    // which the client has to get from CAFile().
    testing_support::TlsIdentity Identity() const {
        return {testing_support::CertificatePEM(server_.certificate.get()),
                testing_support::PrivateKeyPEM(server_.key.get())};
    }
    FileLocation CAFile() const { return FileLocation(caFile_); }

private:
    // Must stay declared before server_: members are initialised in this order, and issuing the
    // server certificate reads the authority.
    testing_support::TestCertificate authority_;
    testing_support::TestCertificate server_;
    std::string caFile_;
};

// GoogleTest builds a new fixture for each test, so changes to options_ do not reach the next one.
class DownloadToFileTest : public ::testing::Test {
protected:
    // Runs ahead of the test body, so crypto is set up before certificates are made or TLS is
    // spoken.
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    // Takes ca.pem, which would otherwise show up in the listings of downloads_.
    ScratchDirectory scratch_;
    ScratchDirectory downloads_;
    HTTPRequestOptions options_;
    HTTPRequester requester_;
};

TEST_F(DownloadToFileTest, HundredMegabytesArriveByteForByteOverHTTPAndHTTPS) {
    constexpr std::uint64_t kSize = 100'000'000;
    TestTrust trust(scratch_);
    LoopbackContentServer plain;
    LoopbackContentServer secure(trust.Identity());
    plain.ServeGenerated("/big", kSize);
    secure.ServeGenerated("/big", kSize);
    options_.caFile = trust.CAFile();
    // Both rounds write the same target, so the HTTPS download also replaces an existing file. The
    // listing would show a temporary file left by either round.
    for (LoopbackContentServer* server : {&plain, &secure}) {
        SCOPED_TRACE(server->Url("/big"));
        std::string target = downloads_.Join("big.bin");
        DownloadToFile(requester_, server->Url("/big"), FileLocation(target),
                       WriteDurability::WorkingFile, options_);
        ExpectGeneratedFile(target, kSize);
        EXPECT_EQ(EntryNames(downloads_.Path()), std::vector<std::string>{"big.bin"});
    }
}

TEST_F(DownloadToFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
    LoopbackContentServer server;
    // Both paths break off part-way through the body, one by closing the connection and one by
    // falling silent.
    server.ServeCloseEarly("/short", 50'000, 20'000);
    server.ServeStall("/stall", 50'000, 20'000);
    // EXPECT_THROW needs its exception type at compile time, so each row carries a function with
    // the type built in. The lambdas capture nothing and therefore convert to this plain pointer.
    struct Case {
        std::string path;
        void (*expectThrow)(const std::function<void()>&);
        std::string_view message;
    };
    auto unexpected = [](const std::function<void()>& run) {
        EXPECT_THROW(run(), UnexpectedHTTPResponse);
    };
    auto curlError = [](const std::function<void()>& run) { EXPECT_THROW(run(), curl::Error); };
    const Case cases[] = {
        {"/missing", unexpected, "Unexpected HTTP response: 404 Not Found"},
        {"/short", curlError, "HTTP Error 18: "},
        {"/stall", curlError, "HTTP Error 28: Timeout was reached"},
    };
    // Half a second, so that the stalled row ends soon with libcurl's timeout, code 28.
    options_.inactivityLimitMicroseconds = 500'000;
    std::string target = downloads_.Join("kept.txt");
    // The unnamed stream closes at the end of the statement, so the old contents are written
    // before the first download.
    std::ofstream(target) << "old contents";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string message;
        c.expectThrow([&] {
            // The message is copied on the way out and the same exception thrown on, so that
            // expectThrow still sees its type.
            try {
                DownloadToFile(requester_, server.Url(c.path), FileLocation(target),
                               WriteDurability::WorkingFile, options_);
            } catch (const DebuggableException& e) {
                message = e.GetMessageText();
                throw;
            }
        });
        // Only the beginning is compared, as the wording after "HTTP Error 18: " is left open.
        EXPECT_TRUE(message.starts_with(c.message)) << message;
        EXPECT_EQ(testing_support::ReadBytes(target), "old contents");
        EXPECT_EQ(EntryNames(downloads_.Path()), std::vector<std::string>{"kept.txt"});
    }
}

// Records the body like RecordingReceiver and fails once it has seen a given count.
class FailingObserver : public testing_support::RecordingReceiver {
public:
    explicit FailingObserver(std::size_t failAfter) : failAfter_(failAfter) {}
    void Receive(const char* begin, const char* end) override {
        // Recording comes first, so the block that reaches the limit is counted and kept before
        // the exception.
        RecordingReceiver::Receive(begin, end);
        if (bytes.size() >= failAfter_) throw DataOverflow();
    }

private:
    std::size_t failAfter_;
};

TEST_F(DownloadToFileTest, TheObserverSeesTheWholeBodyAndItsFailureKeepsTheTarget) {
    // Three times the failing observer's limit, so that its failure falls well inside the body.
    const std::string body = testing_support::GeneratedBytes(0, 3'000'000);
    LoopbackContentServer server;
    server.ServeBytes("/body", body);
    server.ServeBytes("/missing", "not this", {.status = 404});
    const std::string target = downloads_.Join("target.bin");
    {
        SCOPED_TRACE("complete body");
        testing_support::RecordingReceiver observer;
        DownloadToFile(requester_, server.Url("/body"), FileLocation(target),
                       WriteDurability::WorkingFile, HTTPHeaderMap(), options_, observer);
        // How many blocks arrive is not fixed, so only the start and the end of the event text are
        // checked.
        EXPECT_TRUE(observer.events.starts_with("S R"));
        EXPECT_TRUE(observer.events.ends_with(" F"));
        // EXPECT_TRUE on a comparison keeps a failure from printing three million bytes, as
        // EXPECT_EQ would try to.
        EXPECT_TRUE(observer.bytes == body);
        EXPECT_TRUE(testing_support::ReadBytes(target) == body);
    }
    {
        SCOPED_TRACE("observer fails part-way");
        FailingObserver observer(1'000'000);
        // Replaces the body left by the block above; without this the target would hold the same
        // bytes whether or not the failed download had replaced it.
        std::ofstream(target, std::ios::trunc) << "old contents";
        EXPECT_THROW(
            DownloadToFile(requester_, server.Url("/body"), FileLocation(target),
                           WriteDurability::WorkingFile, HTTPHeaderMap(), options_, observer),
            DataOverflow);
        EXPECT_EQ(testing_support::ReadBytes(target), "old contents");
        EXPECT_EQ(EntryNames(downloads_.Path()), std::vector<std::string>{"target.bin"});
    }
    {
        SCOPED_TRACE("error status");
        testing_support::RecordingReceiver observer;
        // The text "not this" of the 404 answer must reach neither the observer nor the target,
        // which still holds "old contents" from the previous block.
        EXPECT_THROW(
            DownloadToFile(requester_, server.Url("/missing"), FileLocation(target),
                           WriteDurability::WorkingFile, HTTPHeaderMap(), options_, observer),
            UnexpectedHTTPResponse);
        EXPECT_EQ(observer.bytes, "");
        EXPECT_EQ(testing_support::ReadBytes(target), "old contents");
    }
}

TEST_F(DownloadToFileTest, PreferredModeFallsBackFromAServerThatSpeaksNoTLS) {
    testing_support::LogCapture capture({"critical", "debug"});
    LoopbackContentServer server;
    server.ServeBytes("/gather/plainsite", "site contents");
    options_.httpsMode = HTTPSMode::Preferred;
    std::string target = downloads_.Join("site");
    std::string url = server.Url("/gather/plainsite");
    // Swaps the leading "http" for "https", because the log names the rewritten URL and not the
    // caller's.
    std::string httpsURL = "https" + url.substr(4);
    // The first round is the site's first failure and logs as critical, the second as debug. The
    // record of failures is process-wide, so another test that fell back on a URL ending in
    // "plainsite" would upset the first line.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DownloadToFile(requester_, url, FileLocation(target), WriteDurability::WorkingFile,
                       options_);
        EXPECT_EQ(testing_support::ReadBytes(target), "site contents");
    }
    std::vector<std::string> lines = capture.Lines();
    // Fatal, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // Code 35 is libcurl's failed TLS handshake, which does not count as a verification failure
    // and so permits the retry.
    std::string prefix = "HTTPS failure on {" + httpsURL + "}; Message {HTTP Error 35: ";
    EXPECT_TRUE(lines[0].starts_with("critical: " + prefix)) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("debug: " + prefix)) << lines[1];
    EXPECT_TRUE(lines[0].ends_with("}; retrying using HTTP"));
}

TEST_F(DownloadToFileTest, UntrustedCertificateIsRaisedAndNothingGoesOutInTheClear) {
    TestTrust trusted(scratch_);
    ScratchDirectory otherFolder;
    // A second authority in its own folder, as both write a file named ca.pem. The server uses
    // this one while the client is given the other's file.
    TestTrust untrusted(otherFolder);
    LoopbackContentServer server(untrusted.Identity());
    server.ServeBytes("/gather/tlssite", "secret");
    options_.caFile = trusted.CAFile();
    struct Case {
        std::string_view name;
        HTTPSMode mode;
        std::string url;
    };
    // Dropping the 5 characters of "https" and putting "http" in front gives the preferred row a
    // plain URL; an https one would skip the fallback path under test.
    const Case cases[] = {
        {"preferred from http", HTTPSMode::Preferred,
         "http" + server.Url("/gather/tlssite").substr(5)},
        {"always", HTTPSMode::Always, server.Url("/gather/tlssite")},
    };
    std::string target = downloads_.Join("tls");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options_.httpsMode = c.mode;
        try {
            DownloadToFile(requester_, c.url, FileLocation(target), WriteDurability::WorkingFile,
                           options_);
            ADD_FAILURE() << "no exception";
        } catch (const curl::Error& error) {
            EXPECT_EQ(error.GetEasyCode(), CURLE_PEER_FAILED_VERIFICATION);
        }
        // No recorded request means that neither the TLS attempt nor a plain retry delivered one.
        // The folder began empty, so the next check also rules out a temporary file.
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_TRUE(EntryNames(downloads_.Path()).empty());
    }
}

TEST_F(DownloadToFileTest, NoCAFileTrustsNothing) {
    TestTrust trust(scratch_);
    LoopbackContentServer server(trust.Identity());
    server.ServeBytes("/x", "x");
    // Without a CA file, verification must fail with the same code as for an unknown authority.
    options_.caFile.reset();
    try {
        DownloadToFile(requester_, server.Url("/x"), FileLocation(downloads_.Join("x")),
                       WriteDurability::WorkingFile, options_);
        ADD_FAILURE() << "no exception";
    } catch (const curl::Error& error) {
        EXPECT_EQ(error.GetEasyCode(), CURLE_PEER_FAILED_VERIFICATION);
    }
    // The same server with its CA named is fine.
    options_.caFile = trust.CAFile();
    DownloadToFile(requester_, server.Url("/x"), FileLocation(downloads_.Join("x")),
                   WriteDurability::WorkingFile, options_);
    EXPECT_EQ(testing_support::ReadBytes(downloads_.Join("x")), "x");
}

TEST_F(DownloadToFileTest, BackChannelIsNeverWrittenIntoATLSStream) {
    TestTrust trust(scratch_);
    LoopbackContentServer server(trust.Identity());
    // The answer carries the back-channel header, and the server records whatever the client sends
    // after the request head.
    testing_support::ResponseOptions asks{
        .extraHeaders = {{"x-cvn-sendbackchannel", "1"}},
        .afterHead = testing_support::ClientBytesAfterHead::Record};
    server.ServeGenerated("/bc", 300'000, asks);
    options_.caFile = trust.CAFile();
    // Set together with the header above, so that both sides have the option on when nothing is
    // expected to be sent.
    options_.throttle.dynamic = true;
    std::string target = downloads_.Join("bc");
    DownloadToFile(requester_, server.Url("/bc"), FileLocation(target),
                   WriteDurability::WorkingFile, options_);
    ExpectGeneratedFile(target, 300'000);
    std::vector<testing_support::RecordedRequest> requests = server.Requests();
    // Fatal, so that the next line does not index an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sentAfterHead, "");
}

}  // namespace
