/*
 * Turns the proxy, HTTPS and time-out settings into the options of one HTTP request. It starts
 * from a default-constructed options object, so a field not assigned here keeps that type's
 * default, as the inactivity limit does when no time-out is given.
 */
#include "history/filejobs/file_job_options.h"

#include <algorithm>
#include <string>

#include "foundation/log/log_line.h"
#include "history/jobthreads/job_thread.h"
#include "net/requester/proxy_settings.h"

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t kConnectTimeoutSeconds = 15;
constexpr std::int64_t kLongestConnectTimeoutSeconds = 300;

}  // namespace

HTTPRequestOptions MakeFileJobOptions(const ServerProxyInfo& proxy, const HTTPSConfig& https,
                                      std::uint32_t timeoutSeconds, Interruptor& interruptor) {
    HTTPRequestOptions options;
    options.userAgent = "CVNDownloadCacher";
    options.followRedirects = true;
    // The value for a time-out of 0; the block at the end replaces it for any other.
    options.connectTimeoutMicroseconds = kConnectTimeoutSeconds * kMicrosecondsPerSecond;
    ApplyProxyInfo(options, proxy);
    options.verifyHost = true;
    options.httpsMode = https.mode;
    if (!https.caFile.IsEmpty()) {
        SetCAFile(options, https.caFile);
        options.verifyPeer = true;
    } else {
        JobThread::DebugTrace("SSL VerifyPeer turned off");
        options.verifyPeer = false;
    }
    if (timeoutSeconds != 0) {
        // The cap touches connecting alone: 3600 gives 300 s to connect but leaves 3600 s of
        // inactivity.
        const std::int64_t connectSeconds =
            std::min<std::int64_t>(timeoutSeconds, kLongestConnectTimeoutSeconds);
        // Widened before multiplying, because 4,000,000,000 s is 4,000,000,000,000,000
        // microseconds, far beyond 32 bits.
        options.inactivityLimitMicroseconds =
            static_cast<std::int64_t>(timeoutSeconds) * kMicrosecondsPerSecond;
        options.connectTimeoutMicroseconds = connectSeconds * kMicrosecondsPerSecond;
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << "Download timeout=" << timeoutSeconds
                             << ", connection timeout=" << connectSeconds;
        }
    }
    // Only the address is kept, so the interruptor must outlive the options and their copies.
    options.interruptor = &interruptor;
    return options;
}
