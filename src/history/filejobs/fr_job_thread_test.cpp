/*
 * Runs real download jobs on their own threads against loopback servers and judges them by what
 * they leave behind: the files in the job folder, the shared outcome, the trace and log, and the
 * requests the server saw. The fixture supplies the folder, server and runner, and each test adds
 * items, runs the job to its end and then inspects the results. The cases go from plain success
 * through HTTP failures, proxies, stops and stalls to unverified certificates and a refused write.
 */
#include "history/filejobs/fr_job_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "crypto/digests/file_hash_pair.h"
#include "history/filejobs/file_job_test_support.h"
#include "history/jobthreads/job_trace_test_support.h"
#include "net/http/http_request_options.h"
#include "testing/generated_bytes.h"
#include "testing/log_capture.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::EntryNames;

using file_job_test::FileJobTest;
using file_job_test::kDownloadName;
using job_trace_test::TraceFileOverride;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using Clock = std::chrono::steady_clock;

// Caps the size of any file this process writes, so that a write past it fails as a
// full disk would; SIGXFSZ is ignored meanwhile so the write reports the error instead.
class FileSizeCap {
public:
    // The old limit is read first, so that the destructor can put it back. The signal is ignored
    // before the cap takes hold, because its default action would end the process on the first
    // write past the limit.
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = previous_;
        // Only the soft limit is lowered. An unprivileged process can raise it again up to the
        // hard limit, which the destructor relies on.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        // Undone in reverse order: the limit is lifted before the signal handler returns, so no
        // write meets the cap with the default action in force.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and handler a second time, possibly in the middle of another
    // cap.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

using FRJobThreadTest = FileJobTest;

TEST_F(FRJobThreadTest, ABodyLandsUnderItsDownloadNameWithItsDigestsAndTheSuccessFile) {
    // Sizes below and above the point where the digests move to a second core.
    for (std::uint64_t size : {std::uint64_t(0), std::uint64_t(70000), std::uint64_t(6) << 20}) {
        SCOPED_TRACE(size);
        // The folder and the outcome outlive a round, so both are emptied; otherwise a file or
        // digest of the previous size could satisfy the checks.
        std::filesystem::remove_all(JobPath());
        std::filesystem::create_directories(JobPath());
        outcome_->bodies.clear();
        server_.ServeGenerated("/f", size);
        DownloadItemList items;
        AddItem(items, server_.Url("/f"));
        const FRJobThread& job = RunJob(std::move(items));

        EXPECT_TRUE(job.HasSucceeded());
        EXPECT_EQ(ReadBytes(InJob("0")), "A");
        EXPECT_FALSE(InJobExists("failed"));
        ASSERT_EQ(std::filesystem::file_size(InJob(kDownloadName)), size);
        // Guards the at() below, which would throw if the job had recorded no body under this
        // name.
        ASSERT_EQ(outcome_->bodies.count(kDownloadName), 1u);
        const DownloadedBody& body = outcome_->bodies.at(kDownloadName);
        // Hashes the finished file from disk, so the digests taken while streaming are compared
        // with what was really stored.
        const FileHashPair file(FileLocation(InJob(kDownloadName)), nullptr);
        EXPECT_EQ(body.size, size);
        EXPECT_EQ(body.sha1, file.GetSHA1());
        EXPECT_EQ(body.sha256, file.GetSHA256());
    }
}

TEST_F(FRJobThreadTest, ANotFoundAnswerIsRecordedAsTheFailureText) {
    // The answer carries a body, yet neither a download file nor a digest entry may come of it.
    server_.ServeBytes("/missing", "gone", {.status = 404});
    DownloadItemList items;
    AddItem(items, server_.Url("/missing"));
    const FRJobThread& job = RunJob(std::move(items));

    EXPECT_FALSE(job.HasSucceeded());
    // The trailing space belongs to the message template, so appended failures stay apart.
    EXPECT_EQ(ReadBytes(InJob("failed")), "HTTP: 404 Not Found ");
    EXPECT_FALSE(InJobExists("0"));
    EXPECT_FALSE(InJobExists(kDownloadName));
    EXPECT_TRUE(outcome_->bodies.empty());
}

// The first item fails and the second succeeds. As no wanted item follows the second, "0" is
// written although "failed" already exists: the success file alone doesn't mean that each item
// arrived.
TEST_F(FRJobThreadTest, EachItemIsAttemptedAndTheSuccessFileFollowsTheLastWantedOne) {
    server_.ServeBytes("/missing", "", {.status = 404});
    server_.ServeBytes("/f", "payload");
    DownloadItemList items;
    AddItem(items, server_.Url("/missing"), 'b');
    AddItem(items, server_.Url("/f"));
    // Placed last and not wanted, so it would hold back the success file if the job counted it
    // among the items still to come.
    items.AddUnnumbered(server_.Url("/never"), "", "sha256:" + std::string(64, 'c'), "",
                        ItemWanted::No, ItemSkipping::No);
    RunJob(std::move(items));

    EXPECT_EQ(ReadBytes(InJob("failed")), "HTTP: 404 Not Found ");
    EXPECT_EQ(ReadBytes(InJob("0")), "A");
    EXPECT_EQ(ReadBytes(InJob(kDownloadName)), "payload");
    // One request for each wanted item and none for the unwanted one.
    EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(FRJobThreadTest, AJobWithoutWantedItemsWritesNothing) {
    DownloadItemList items;
    items.AddUnnumbered(server_.Url("/f"), "", "sha256:" + file_job_test::kHash, "", ItemWanted::No,
                        ItemSkipping::No);
    RunJob(std::move(items));
    EXPECT_TRUE(std::filesystem::is_empty(JobPath()));
    EXPECT_TRUE(server_.Requests().empty());
}

// The marker files' contents before the run and after it; an empty earlier text means that the
// file isn't created beforehand.
struct EarlierFilesCase {
    const char* name;
    unsigned status;
    std::string earlierFailed;
    std::string earlierSuccess;
    std::string failed;   // empty: no file
    std::string success;  // empty: no file
};

TEST_F(FRJobThreadTest, TheFailureFileIsAppendedToAndTheSuccessFileRewritten) {
    // "earlier" must survive in front of the new failure text, while the four letters "XYZW" must
    // shrink to "A", which shows that the old success file is truncated and not just overwritten
    // at its start.
    const EarlierFilesCase cases[] = {
        {"failure after failure", 404, "earlier", "", "earlierHTTP: 404 Not Found ", ""},
        {"success over a longer one", 200, "", "XYZW", "", "A"},
    };
    for (const EarlierFilesCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(JobPath());
        std::filesystem::create_directories(JobPath());
        if (!row.earlierFailed.empty()) WriteBytes(InJob("failed"), row.earlierFailed);
        if (!row.earlierSuccess.empty()) WriteBytes(InJob("0"), row.earlierSuccess);
        server_.ServeBytes("/f", "body", {.status = row.status});
        DownloadItemList items;
        AddItem(items, server_.Url("/f"));
        RunJob(std::move(items));
        // A missing file is compared as empty text, which is how the rows express it.
        EXPECT_EQ(InJobExists("failed") ? ReadBytes(InJob("failed")) : "", row.failed);
        EXPECT_EQ(InJobExists("0") ? ReadBytes(InJob("0")) : "", row.success);
    }
}

TEST_F(FRJobThreadTest, EveryAttemptWithoutCAFileAndEveryFailureIsTraced) {
    TraceFileOverride trace;
    server_.ServeBytes("/missing", "", {.status = 404});
    DownloadItemList items;
    AddItem(items, server_.Url("/missing"));
    RunJob(std::move(items));
    // The first line comes from building the attempt's options, the second from recording the
    // failure; 7 is the job id that the fixture passes.
    EXPECT_EQ(trace.Texts(),
              (std::vector<std::string>{"SSL VerifyPeer turned off",
                                        "Failure (action 7): HTTP: 404 Not Found "}));
}

TEST_F(FRJobThreadTest, ThroughAProxyTheCredentialsReachItButNoLogOrTrace) {
    const std::string password = "S3cretWord";
    testing_support::LoopbackForwardProxy proxy("agent", password);
    ServerProxyInfo proxyInfo;
    ParseProxyOption(proxyInfo, "agent:" + password + "@127.0.0.1:" + std::to_string(proxy.Port()));
    // The time-out of 60 is there to produce a debug line, which the log check below needs.
    SetDownloadSettings(proxyInfo, HTTPSConfig{}, 60);
    TraceFileOverride trace;
    testing_support::LogCapture log({"debug"});
    server_.ServeBytes("/f", "through the proxy");
    DownloadItemList items;
    AddItem(items, server_.Url("/f"));
    RunJob(std::move(items));

    EXPECT_EQ(ReadBytes(InJob(kDownloadName)), "through the proxy");
    EXPECT_EQ(ReadBytes(InJob("0")), "A");
    // One matching sighting is enough, so requests that reached the proxy without these
    // credentials don't fail the test.
    bool sawCredentials = false;
    for (const auto& seen : proxy.SeenCredentials())
        sawCredentials |= seen.user == "agent" && seen.password == password;
    EXPECT_TRUE(sawCredentials);
    // Without this, an empty log would let the next loop pass having checked nothing.
    EXPECT_FALSE(log.Lines().empty());
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(password), std::string::npos);
    EXPECT_EQ(ReadBytes(trace.Path()).find(password), std::string::npos);
}

TEST_F(FRJobThreadTest, AStopRequestEndsAStalledTransferAndLeavesNoFile) {
    server_.ServeStall("/stall", 1 << 20, 1000);
    DownloadItemList items;
    AddItem(items, server_.Url("/stall"));
    FRJobThread& job = StartJob(std::move(items));
    // The stop must hit a running transfer, so the test waits until the server has seen the
    // request; the pause after it gives the job time to reach the stall.
    ASSERT_TRUE(server_.WaitForRequests([](const auto& seen) { return !seen.empty(); },
                                        std::chrono::seconds(10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto asked = Clock::now();
    job.RequestStop();
    ASSERT_TRUE(WaitForJob(std::chrono::minutes(1)));
    // Ignored, the stop would leave the stall to the inactivity limit of half a minute;
    // heeded, it takes a tenth of a second, far below this bound even on a loaded machine.
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(10));
    // The stop leaves the job's body as an exception, not as a recorded item error, so the runner
    // reports failure and the folder has no "failed" file.
    EXPECT_TRUE(runner_.HasFailed());
    EXPECT_EQ(EntryNames(JobPath()), std::vector<std::string>{});
}

TEST_F(FRJobThreadTest, AStalledTransferFailsAfterTheTimeoutOption) {
    // Two seconds without data end the transfer. The fixture's setup restores a time-out of 0
    // before the next test.
    SetDownloadSettings(ServerProxyInfo(), HTTPSConfig{}, 2);
    server_.ServeStall("/stall", 1 << 20, 1000);
    DownloadItemList items;
    AddItem(items, server_.Url("/stall"));
    const auto started = Clock::now();
    RunJob(std::move(items));
    // The stall lasts until the client lets go: the option ended it, before the default
    // inactivity limit could.
    EXPECT_LT(Clock::now() - started,
              std::chrono::microseconds(HTTPRequestOptions{}.inactivityLimitMicroseconds));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves libcurl's wording open.
    EXPECT_EQ(ReadBytes(InJob("failed")).rfind("Exception: ", 0), 0u);
    // An inactivity time-out is an item failure, unlike a stop: the text is recorded and the
    // partial body is gone.
    EXPECT_EQ(EntryNames(JobPath()), std::vector<std::string>{"failed"});
}

// A server that fails to prove itself fails the item with the reason in words: a
// certificate for another host name is told apart from one whose CA is not trusted.
TEST_F(FRJobThreadTest, AServerWhoseCertificateDoesNotVerifyFailsTheItemSayingWhy) {
    // Both authorities are self-made, but only this one issues server certificates; the other
    // serves as a CA file that can't verify them.
    const testing_support::TestCertificate authority =
        testing_support::MakeTestAuthority({.commonName = "Content CA"});
    const testing_support::TestCertificate stranger =
        testing_support::MakeTestAuthority({.commonName = "Another CA"});
    const std::string caFile = scratch_.Join("ca.pem");
    const std::string otherCAFile = scratch_.Join("other.pem");
    testing_support::WriteCertificatePEMFile(caFile, authority.certificate.get());
    testing_support::WriteCertificatePEMFile(otherCAFile, stranger.certificate.get());
    struct Case {
        const char* name;
        testing_support::CertificateRequest identity;
        std::string caFile;
        std::string words;
    };
    // Each case breaks one condition: the first trusts the right CA but names another host, the
    // second names the right address but trusts the wrong CA.
    const Case cases[] = {
        {"a certificate for another host",
         {.commonName = "other.test", .dnsNames = {"other.test"}},
         caFile,
         ". The server's certificate is for another host name: it does not name 127.0.0.1, the "
         "host the tool asked for. "},
        {"a CA that is not trusted",
         {.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}},
         otherCAFile,
         ". The server's certificate is not trusted: -cacert FILE names the file of CA "
         "certificates (PEM) that it chains to. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(JobPath());
        std::filesystem::create_directories(JobPath());
        const testing_support::TestCertificate identity =
            testing_support::IssueTestCertificate(authority, c.identity);
        // A new server for each case, since the certificate is fixed when it is constructed.
        testing_support::LoopbackContentServer secure(
            {testing_support::CertificatePEM(identity.certificate.get()),
             testing_support::PrivateKeyPEM(identity.key.get())});
        secure.ServeBytes("/f", "body");
        SetDownloadSettings(ServerProxyInfo(),
                            HTTPSConfig{HTTPSMode::AsGiven, FileLocation(c.caFile)}, 0);
        DownloadItemList items;
        AddItem(items, secure.Url("/f"));
        RunJob(std::move(items));
        const std::string failed = ReadBytes(InJob("failed"));
        // libcurl reports both cases under code 60, so the number can't tell them apart; the words
        // appended at the end do.
        EXPECT_TRUE(failed.starts_with("Exception: HTTP Error 60: ")) << failed;
        EXPECT_TRUE(failed.ends_with(c.words)) << failed;
        // Verification fails during the TLS handshake, before the client sends its request.
        EXPECT_TRUE(secure.Requests().empty()) << "no request reached the server";
    }
}

// The other kind of failure: a file error is rethrown after being noted in the outcome, so it ends
// the whole job and no marker file is written.
TEST_F(FRJobThreadTest, AFileErrorWhileWritingTheBodyEndsTheJobWithoutAnyFile) {
    server_.ServeGenerated("/f", 1 << 20);
    DownloadItemList items;
    AddItem(items, server_.Url("/f"));
    {
        // The limit applies to the whole process, so it reaches the job's thread too. The 1 MiB
        // body runs into it after 64 KiB, and the scope lifts it only once the job has ended.
        FileSizeCap cap(64 * 1024);
        RunJob(std::move(items));
    }
    EXPECT_TRUE(runner_.HasFailed());
    EXPECT_EQ(EntryNames(JobPath()), std::vector<std::string>{});
    EXPECT_TRUE(outcome_->bodies.empty());
    // The disk that refused the body may have no room for "failed": the outcome keeps it.
    ASSERT_TRUE(outcome_->writeFailure.has_value());
    // The code's value is left open and the path is checked by its folder alone, so the test
    // doesn't depend on the name the body has while it is being written.
    EXPECT_NE(outcome_->writeFailure->code, 0u);
    EXPECT_TRUE(outcome_->writeFailure->path.starts_with(JobPath().string() + "/"))
        << outcome_->writeFailure->path;
}

}  // namespace
