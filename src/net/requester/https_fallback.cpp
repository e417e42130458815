/*
 * Picks the scheme for an exchange and, in Preferred mode, sends it again to the caller's URL when
 * the https attempt fails. A process-wide set of failed sites decides only the log channel; it
 * never skips a later https attempt.
 */
#include "net/requester/https_fallback.h"

#include <mutex>
#include <set>
#include <string>

#include "data/text/url_texts.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "foundation/time/date_time.h"
#include "foundation/url/url_info.h"
#include "foundation/url/url_last_path_segment.h"
#include "net/curl/curl_error.h"
#include "net/http/http_request_options.h"

namespace {

// One hour in microseconds: 3,600 times 1,000,000.
constexpr TimeInterval kFailureMemory = 3'600'000'000;

// Sites whose HTTPS attempt failed, forgotten an hour after the last clearing.
struct FailedSites {
    // Guards both keys and lastCleared.
    std::mutex lock;
    std::set<std::string> keys;
    TimeInterval lastCleared = 0;
};

FailedSites& GetFailedSites() {
    static FailedSites sites;
    return sites;
}

// Records the failure; true when it is the site's first within the hour.
bool RecordFailure(std::string_view url) {
    std::string key = LastURLPathSegment(url);
    FailedSites& sites = GetFailedSites();
    std::lock_guard guard(sites.lock);
    TimeInterval now = GetCurrentSystemTime();
    // The set is emptied as a whole: a site recorded 59 minutes after a clearing can count as new
    // again about a minute later.
    if (now - sites.lastCleared > kFailureMemory) {
        sites.keys.clear();
        sites.lastCleared = now;
    }
    // A URL without a key returns false and so logs as debug; insert reports true only for a key
    // not yet held.
    return !key.empty() && sites.keys.insert(key).second;
}

void LogFallback(std::string_view channel, std::string_view httpsURL, std::string_view message) {
    if (!IsLogChannelEnabled(channel)) return;
    LogLine(channel) << "HTTPS failure on {" << httpsURL << "}; Message {" << message
                     << "}; retrying using HTTP";
}

bool IsHTTPSURL(std::string_view url) {
    // The scheme is read only if there is one, so a URL without a scheme counts as not https.
    URLInfo info(url);
    return info.HasScheme() && EqualIgnoringCase(info.GetScheme(), "https");
}

}  // namespace

bool IsVerificationFailure(int easyCode) {
    switch (easyCode) {
        case 51:  // peer certificate or fingerprint rejected (older libcurl)
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        default:
            return false;
    }
}

void RequestWithHTTPSFallback(HTTPRequester& requester, HTTPExchange exchange) {
    HTTPSMode mode = exchange.options->httpsMode;
    bool toHTTPS = mode == HTTPSMode::Always || mode == HTTPSMode::Preferred;
    std::string callerURL = exchange.url;
    HTTPExchange secure = exchange;
    secure.url =
        ApplyHTTPSScheme(callerURL, toHTTPS ? SchemeRewrite::ToHTTPS : SchemeRewrite::None);
    // One attempt is enough here: an https URL has no plain form to return to, and the other modes
    // allow no retry.
    if (mode != HTTPSMode::Preferred || IsHTTPSURL(callerURL)) {
        requester.Request(secure);
        return;
    }
    try {
        requester.Request(secure);
        return;
    } catch (const curl::Error& error) {
        // Thrown on before the failure is recorded or logged, and before the retry below can be
        // reached.
        if (IsVerificationFailure(error.GetEasyCode())) throw;
        LogFallback(RecordFailure(callerURL) ? "critical" : "debug", secure.url,
                    DescribeCurrentException());
    } catch (...) {
        // These failures carry no libcurl code to examine, so they all lead to the retry.
        LogFallback(RecordFailure(callerURL) ? "critical" : "debug", secure.url,
                    DescribeCurrentException());
    }
    // Both exchanges point to the same response receiver and body reader, so these must cope with
    // a second use after a broken first attempt.
    requester.Request(exchange);
}
