/*
 * Checks how proxy settings become request options, and then that those options work in real
 * downloads through a loopback proxy. The table tests use a proxy description with settable fields
 * and look at the options alone. The download tests run a content server and a forward proxy on
 * this machine, fetch a file through both, and look at the file, the proxy's records, the error
 * texts and the log. The last test makes sure a password shows up in none of those texts.
 */
#include "net/requester/proxy_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "net/requester/download_to_file.h"
#include "testing/log_capture.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/scratch_directory.h"

namespace {

// A proxy description whose answers are plain fields, so a test can change one between downloads.
// The host starts out empty, which ApplyProxyInfo treats as no proxy.
class FixedProxy : public ProxyInfo {
public:
    std::string host, user, password, methods, exceptions;
    std::uint32_t port = 8080;
    bool tunnel = true;

    std::string GetProxyHost() const override { return host; }
    std::string GetProxyUser() const override { return user; }
    std::string GetProxyPassword() const override { return password; }
    std::uint32_t GetProxyPort() const override { return port; }
    std::string GetProxyAuthMethods() const override { return methods; }
    std::string GetProxyExceptionList() const override { return exceptions; }
    bool UseProxyForDownstream() const override { return false; }
    bool UseProxySecureTunnel() const override { return tunnel; }
};

TEST(ApplyProxyInfoTest, ProxyTextTable) {
    struct Case {
        std::string_view name;
        std::string user;
        std::string password;
        std::string proxy;
    };
    // In the first case the space becomes %20, the backslash %5c, the colon %3a, the @ %40 and the
    // slash %2f, while ~ is unreserved and stays. The hexadecimal digits are lower case. With
    // either credential empty, the other one is dropped as well.
    const Case cases[] = {
        {"credentials escaped", "dom ain\\us:er", "p@ss:w/rd~",
         "dom%20ain%5cus%3aer:p%40ss%3aw%2frd~@proxy.example:8080"},
        {"empty password", "user", "", "proxy.example:8080"},
        {"empty user", "", "secret", "proxy.example:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedProxy proxy;
        proxy.host = "proxy.example";
        proxy.user = c.user;
        proxy.password = c.password;
        proxy.methods = "NTLM, Basic";
        proxy.exceptions = "localhost,.corp";
        HTTPRequestOptions options;
        ApplyProxyInfo(options, proxy);
        EXPECT_EQ(options.proxy, c.proxy);
        EXPECT_TRUE(options.proxyTunnel);
        EXPECT_EQ(options.proxyAuthentication, "NTLM, Basic");
        EXPECT_EQ(options.noProxy, "localhost,.corp");
    }
}

TEST(ApplyProxyInfoTest, NoHostLeavesTheOptionsAlone) {
    FixedProxy proxy;
    proxy.user = "u";
    proxy.password = "p";
    HTTPRequestOptions options;
    // A value set beforehand shows that the call leaves the field alone rather than clearing it.
    options.proxy = "before:1";
    ApplyProxyInfo(options, proxy);
    EXPECT_EQ(options.proxy, "before:1");
    EXPECT_FALSE(options.proxyTunnel);
    EXPECT_EQ(options.noProxy, "");
}

// Downloads through the loopback forward proxy with Basic authentication.
class ProxyDownloadTest : public ::testing::Test {
protected:
    // The colon, @ and space would break the proxy text if they were not escaped, so a successful
    // login also proves the encoding survives the round trip.
    static constexpr std::string_view kPassword = "s3cret:p@ss w0rd";

    void SetUp() override {
        // Done before any download, as the tunnel and https cases may need the crypto library.
        InitializeCrypto(CryptoMode::Normal);
        server_.ServeBytes("/gather/proxied", "through the proxy");
        proxy_.host = "127.0.0.1";
        proxy_.port = proxyServer_.Port();
        proxy_.user = "ferrio user";
        proxy_.methods = "Basic";
        proxy_.tunnel = false;
    }

    // Downloads; the text of the failure, or empty on success.
    std::string Download(std::string_view password) {
        // Set on each call, so one test can try several passwords against the same proxy.
        proxy_.password = password;
        HTTPRequestOptions options;
        options.httpsMode = mode_;
        ApplyProxyInfo(options, proxy_);
        HTTPRequester requester;
        try {
            DownloadToFile(requester, server_.Url("/gather/proxied"), FileLocation(target_),
                           WriteDurability::WorkingFile, options);
            return {};
        } catch (const DebuggableException& e) {
            // Joins both texts of the exception, so that a search of the result covers the message
            // and what() alike.
            return std::string(e.GetMessageText()) + " / " + e.what();
        }
    }

    testing_support::LoopbackContentServer server_;
    // The only login the proxy is set up with; it matches the user given in SetUp and the password
    // above.
    testing_support::LoopbackForwardProxy proxyServer_{"ferrio user", std::string(kPassword)};
    FixedProxy proxy_;
    HTTPSMode mode_ = HTTPSMode::AsGiven;
    testing_support::ScratchDirectory folder_;
    // Must stay declared after folder_, because members are initialized in order of declaration
    // and this one calls Join on it.
    std::string target_ = folder_.Join("proxied.txt");
};

TEST_F(ProxyDownloadTest, BasicAuthenticatedDownloadSucceedsForwardedAndTunneled) {
    for (bool tunnel : {false, true}) {
        SCOPED_TRACE(tunnel);
        proxy_.tunnel = tunnel;
        EXPECT_EQ(Download(kPassword), "");
        std::ifstream in(target_);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "through the proxy");
        std::vector<testing_support::ProxiedRequest> requests = proxyServer_.Requests();
        ASSERT_FALSE(requests.empty());
        // The last record belongs to the download just made. Its outcome shows that the tunnel
        // flag really chose the route, which the file's content alone could not tell.
        EXPECT_EQ(requests.back().outcome, tunnel ? testing_support::ProxyOutcome::Tunneled
                                                  : testing_support::ProxyOutcome::Forwarded);
        // The proxy sees the decoded credentials, equal to the plain ones rather than to their
        // escaped form.
        EXPECT_EQ(requests.back().credentials,
                  (testing_support::ProxyCredentials{"ferrio user", std::string(kPassword)}));
    }
}

TEST_F(ProxyDownloadTest, NoLogLineOrErrorCarriesThePassword) {
    testing_support::LogCapture capture({"critical", "debug"});
    const std::string wrong = "wr0ng:p@ss";
    std::vector<std::string> texts;
    // Refused forwarded and tunneled, and a failed HTTPS attempt that falls back.
    for (bool tunnel : {false, true}) {
        proxy_.tunnel = tunnel;
        texts.push_back(Download(wrong));
    }
    // From here on the https attempt comes first, which brings the fallback's log line into the
    // search.
    mode_ = HTTPSMode::Preferred;
    proxy_.tunnel = true;
    texts.push_back(Download(wrong));
    // Only the first text, from the forwarded request, is pinned to the 407 answer; the other two
    // just have to be failures.
    EXPECT_TRUE(texts[0].starts_with("Unexpected HTTP response: 407 ")) << texts[0];
    // An empty text would mean the download succeeded, and searching it would prove nothing. The
    // check on the log lines below has the same purpose.
    for (const std::string& text : texts) EXPECT_FALSE(text.empty());
    std::vector<std::string> lines = capture.Lines();
    EXPECT_FALSE(lines.empty());
    texts.insert(texts.end(), lines.begin(), lines.end());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Looks for the password in plain form, in escaped form, and for the part before its
        // colon, which would also catch a text that cuts the password off there.
        for (std::string_view secret : {std::string_view(wrong), std::string_view("wr0ng"),
                                        std::string_view("wr0ng%3ap%40ss")})
            EXPECT_EQ(text.find(secret), std::string::npos);
    }
}

}  // namespace
