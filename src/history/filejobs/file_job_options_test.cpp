/*
 * Checks the options built for a download attempt without sending a request: the time-outs derived
 * from the setting, the fields copied from the arguments, and what reaches the debug log and the
 * trace file. The log and trace are captured per test, which lets the expected lines be compared
 * as whole lists.
 */
#include "history/filejobs/file_job_options.h"

#include <gtest/gtest.h>

#include "history/jobthreads/job_trace_test_support.h"
#include "testing/log_capture.h"

namespace {

using job_trace_test::TraceFileOverride;

// One time-out setting with the limits, in seconds, and the debug lines it must produce.
struct TimeoutCase {
    std::uint32_t timeoutSeconds;
    std::int64_t connectSeconds;
    std::int64_t inactivitySeconds;
    std::vector<std::string> debugLines;
};

TEST(FileJobOptionsTest, TheTimeoutsFollowTheTimeoutOption) {
    // The rows cover no setting, one above the 300 s connect cap, one below it, and one too large
    // for a signed 32-bit integer, which would come out wrong if the seconds were narrowed on the
    // way.
    const TimeoutCase cases[] = {
        {0, 15, 30, {}},
        {3600, 300, 3600, {"debug: Download timeout=3600, connection timeout=300"}},
        {30, 30, 30, {"debug: Download timeout=30, connection timeout=30"}},
        {4'000'000'000u,
         300,
         4'000'000'000,
         {"debug: Download timeout=4000000000, connection timeout=300"}},
    };
    Interruptor interruptor;
    for (const TimeoutCase& row : cases) {
        SCOPED_TRACE(row.timeoutSeconds);
        // A fresh capture for each row, so the list compared below holds this row's lines alone;
        // the row with 0 expects none.
        testing_support::LogCapture log({"debug"});
        const HTTPRequestOptions options =
            MakeFileJobOptions(ServerProxyInfo(), HTTPSConfig{}, row.timeoutSeconds, interruptor);
        EXPECT_EQ(options.connectTimeoutMicroseconds, row.connectSeconds * 1'000'000);
        EXPECT_EQ(options.inactivityLimitMicroseconds, row.inactivitySeconds * 1'000'000);
        EXPECT_EQ(log.Lines(), row.debugLines);
    }
}

TEST(FileJobOptionsTest, TheRequestCarriesTheJobsIdentityInterruptorAndHTTPSChoice) {
    Interruptor interruptor;
    const HTTPRequestOptions options = MakeFileJobOptions(
        ServerProxyInfo(),
        HTTPSConfig{.mode = HTTPSMode::Always, .caFile = FileLocation("/ca.pem")}, 0, interruptor);
    EXPECT_EQ(options.userAgent, "CVNDownloadCacher");
    EXPECT_TRUE(options.followRedirects);
    EXPECT_EQ(options.interruptor, &interruptor);
    EXPECT_EQ(options.httpsMode, HTTPSMode::Always);
    // Stops the test here if there is no CA file, since the next line dereferences the optional.
    ASSERT_TRUE(options.caFile.has_value());
    EXPECT_EQ(options.caFile->GetText(), "/ca.pem");
    EXPECT_TRUE(options.verifyPeer);
    EXPECT_TRUE(options.verifyHost);
}

TEST(FileJobOptionsTest, WithoutACAFilePeerVerificationIsOffAndTraced) {
    TraceFileOverride trace;
    Interruptor interruptor;
    // Two rounds show that the trace line is written for each set of options and not just once per
    // process. Host verification stays on in both, independent of the CA file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HTTPRequestOptions options =
            MakeFileJobOptions(ServerProxyInfo(), HTTPSConfig{}, 0, interruptor);
        EXPECT_FALSE(options.caFile.has_value());
        EXPECT_FALSE(options.verifyPeer);
        EXPECT_TRUE(options.verifyHost);
    }
    EXPECT_EQ(trace.Texts(),
              (std::vector<std::string>{"SSL VerifyPeer turned off", "SSL VerifyPeer turned off"}));
}

TEST(FileJobOptionsTest, TheProxyPasswordReachesTheOptionsButNeitherLogNorTrace) {
    TraceFileOverride trace;
    testing_support::LogCapture log({"debug"});
    ServerProxyInfo proxy;
    ParseProxyOption(proxy, "agent:S3cretWord@proxy.example:3128");
    Interruptor interruptor;
    // The time-out of 60 makes the debug line appear and the absent CA file makes the trace line
    // appear, so both outputs have content to search.
    const HTTPRequestOptions options = MakeFileJobOptions(proxy, HTTPSConfig{}, 60, interruptor);
    EXPECT_NE(options.proxy.find("S3cretWord"), std::string::npos);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("S3cretWord"), std::string::npos);
    // Searches the raw bytes of the trace file, so the password would be found outside the message
    // texts too.
    EXPECT_EQ(testing_support::ReadBytes(trace.Path()).find("S3cretWord"), std::string::npos);
}

}  // namespace
