/*
 * Checks which URLs a request tries under each HTTPS mode and what happens when the https attempt
 * fails. A scripted requester stands in for the network: it notes each URL, then runs a chosen
 * action for https ones, so the list of URLs is the evidence in every test. The fixture builds the
 * exchanges handed to RequestWithHTTPSFallback. Certificate failures must surface after one
 * attempt, while other failures under Preferred must lead to a second attempt over http.
 */
#include "net/requester/https_fallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "net/curl/curl_error.h"
#include "net/http/http_header_map.h"
#include "net/http/http_request_options.h"
#include "testing/log_capture.h"

namespace {

// Records the URLs asked for and fails every https request with the given action.
class ScriptedRequester : public HTTPRequester {
public:
    explicit ScriptedRequester(std::function<void()> failHTTPS)
        : failHTTPS_(std::move(failHTTPS)) {}
    void Request(const HTTPExchange& exchange) override {
        // The URL is stored before the action can throw, so a failed attempt still shows up in the
        // list.
        urls.push_back(exchange.url);
        // http URLs return normally, which makes a retry over http succeed. Only the all-lower and
        // all-capital spellings of the scheme count as https here.
        if (exchange.url.starts_with("https:") || exchange.url.starts_with("HTTPS:")) failHTTPS_();
    }
    std::vector<std::string> urls;

private:
    std::function<void()> failHTTPS_;
};

void RefuseConnection() { throw curl::Error(CURLE_COULDNT_CONNECT, "Connection refused"); }

class HTTPSFallbackTest : public ::testing::Test {
protected:
    // The exchange holds pointers to the fixture's own options and headers. It must not outlive
    // the fixture, and a later call changes the mode that an earlier exchange sees.
    HTTPExchange Exchange(std::string url, HTTPSMode mode) {
        options_.httpsMode = mode;
        return HTTPExchange{.method = "GET",
                            .url = std::move(url),
                            .response = nullptr,
                            .body = nullptr,
                            .bodyLength = 0,
                            .headers = &headers_,
                            .options = &options_};
    }

    HTTPRequestOptions options_;
    HTTPHeaderMap headers_;
};

TEST_F(HTTPSFallbackTest, ModesChooseTheURLsTried) {
    struct Case {
        std::string_view name;
        std::string url;
        HTTPSMode mode;
        std::vector<std::string> tried;
    };
    // The last case starts from a capital scheme and expects a lower-case one, so the URL is
    // rewritten rather than passed on, and the scheme is not put in front twice.
    const Case cases[] = {
        {"never", "http://h/a/site1", HTTPSMode::Never, {"http://h/a/site1"}},
        {"as given", "http://h/a/site1", HTTPSMode::AsGiven, {"http://h/a/site1"}},
        {"always", "http://h/a/site1", HTTPSMode::Always, {"https://h/a/site1"}},
        {"preferred, https in capitals",
         "HTTPS://h/a/site1",
         HTTPSMode::Preferred,
         {"https://h/a/site1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty action lets https succeed, so each mode ends after a single URL.
        ScriptedRequester requester([] {});
        RequestWithHTTPSFallback(requester, Exchange(c.url, c.mode));
        EXPECT_EQ(requester.urls, c.tried);
    }
}

TEST_F(HTTPSFallbackTest, AlwaysIsOneAttemptWhoseFailurePropagates) {
    ScriptedRequester requester(RefuseConnection);
    EXPECT_THROW(
        RequestWithHTTPSFallback(requester, Exchange("http://h/x/only", HTTPSMode::Always)),
        curl::Error);
    // One entry proves that no http attempt followed the refused https one.
    EXPECT_EQ(requester.urls, std::vector<std::string>{"https://h/x/only"});
}

TEST_F(HTTPSFallbackTest, PreferredRetriesOverHTTPAndLogsTheFirstFailureCritical) {
    testing_support::LogCapture capture({"critical", "debug"});
    ScriptedRequester requester(RefuseConnection);
    RequestWithHTTPSFallback(requester,
                             Exchange("http://h/gather/fallbacksite", HTTPSMode::Preferred));
    // Same path on another host: it still gets an https attempt of its own before the retry, but
    // its failure is expected at debug level instead of critical.
    RequestWithHTTPSFallback(requester,
                             Exchange("http://other/gather/fallbacksite", HTTPSMode::Preferred));
    EXPECT_EQ(requester.urls,
              (std::vector<std::string>{
                  "https://h/gather/fallbacksite", "http://h/gather/fallbacksite",
                  "https://other/gather/fallbacksite", "http://other/gather/fallbacksite"}));
    // 7 is the value of CURLE_COULDNT_CONNECT, and the part after the last colon is the text that
    // RefuseConnection throws.
    const std::string message = "HTTP Error 7: Couldn't connect to server: Connection refused";
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{
                  "critical: HTTPS failure on {https://h/gather/fallbacksite}; Message {" +
                      message + "}; retrying using HTTP",
                  "debug: HTTPS failure on {https://other/gather/fallbacksite}; Message {" +
                      message + "}; retrying using HTTP"}));
}

TEST_F(HTTPSFallbackTest, VerificationFailuresAreRaisedWithoutAPlainRetry) {
    // 51 is given as a number because CURLE_PEER_FAILED_VERIFICATION stands for 60 in libcurl, so
    // the two are separate cases.
    for (CURLcode code :
         {static_cast<CURLcode>(51), CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CACERT_BADFILE,
          CURLE_SSL_ISSUER_ERROR, CURLE_SSL_PINNEDPUBKEYNOTMATCH, CURLE_SSL_INVALIDCERTSTATUS}) {
        SCOPED_TRACE(code);
        ScriptedRequester requester([code] { throw curl::Error(code, {}); });
        try {
            RequestWithHTTPSFallback(requester,
                                     Exchange("http://h/s/verify", HTTPSMode::Preferred));
            // Reached only if the call returned, meaning the failure was swallowed.
            ADD_FAILURE() << "no exception";
        } catch (const curl::Error& error) {
            // The caller must get the original code, since the code is what tells one verification
            // failure from another.
            EXPECT_EQ(error.GetEasyCode(), code);
        }
        EXPECT_EQ(requester.urls, std::vector<std::string>{"https://h/s/verify"});
    }
}

TEST_F(HTTPSFallbackTest, OtherFailuresOfTheHTTPSAttemptFallBack) {
    // TLS spoken badly (35), a reset connection (56), an odd answer, a cancel: retried,
    // where a cancel is raised again by the retry's own interruptor.
    std::vector<std::function<void()>> failures = {
        [] { throw curl::Error(CURLE_SSL_CONNECT_ERROR, {}); },
        [] { throw curl::Error(CURLE_RECV_ERROR, {}); },
        [] { throw ExceptionPL(UTF8Message{"odd"}); },
        [] { throw StopRequest(); },
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        ScriptedRequester requester(failures[i]);
        // The scripted requester has no interruptor, so even after StopRequest the http attempt
        // completes and this call returns. An exception escaping from here would fail the test.
        RequestWithHTTPSFallback(requester, Exchange("http://h/", HTTPSMode::Preferred));
        EXPECT_EQ(requester.urls, (std::vector<std::string>{"https://h/", "http://h/"}));
    }
}

}  // namespace
