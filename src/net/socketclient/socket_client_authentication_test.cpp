/*
 * Runs the whole client against servers and proxies on the loopback interface and checks how it
 * answers 401 and 407 challenges. A test fills in the fixture's settings, sends a request, and
 * compares what the peer recorded (heads, outcomes, connections) with what the handler received.
 * The forward proxy checks credentials itself, while the scripted server plays prepared replies,
 * which allows forms such as a chunked 407. The settings also carry a remembered proxy answer from
 * one request to the next, so the order of requests within a test matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "net/handlers/recording_http_handler.h"
#include "net/socketclient/http_socket_client.h"
#include "net/socketclient/socket_client_ca_file.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/expected_outcome.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_http_server.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::LoopbackForwardProxy;
using testing_support::ProxyOutcome;
using testing_support::ScriptedHttpServer;

// In microseconds, so five seconds.
constexpr TimeInterval kAuthenticationTimeout = 5'000'000;

// Reduces the proxy's log to its outcomes, in the order of the requests, so that a whole exchange
// can be compared at once.
std::vector<ProxyOutcome> Outcomes(const LoopbackForwardProxy& proxy) {
    std::vector<ProxyOutcome> outcomes;
    for (const auto& request : proxy.Requests()) outcomes.push_back(request.outcome);
    return outcomes;
}

// A server identity for "localhost" whose CA the socket client trusts from now on.
testing_support::TlsIdentity TrustLocalhostIdentity(
    const testing_support::ScratchDirectory& scratch) {
    testing_support::TestCertificate authority =
        testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"});
    testing_support::TestCertificate identity = testing_support::IssueTestCertificate(
        authority, {.commonName = "localhost", .dnsNames = {"localhost"}});
    // The directory belongs to the caller, so the file stays in place while the test sends its
    // requests.
    const std::string caFile = scratch.Join("ca.pem");
    testing_support::WriteCertificatePEMFile(caFile, authority.certificate.get());
    // The client gets the authority's certificate and not the server's own, so the server is
    // accepted through the chain that the authority signed.
    SetSocketClientCAFile(caFile);
    return {testing_support::CertificatePEM(identity.certificate.get()),
            testing_support::PrivateKeyPEM(identity.key.get())};
}

// The test framework makes a new fixture for each test, so settings and a remembered proxy answer
// never pass from one test to another.
class SocketClientAuthenticationTest : public testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    // The CA file is set by a free function and not in settings_, so a test's choice would
    // otherwise carry over to the next test.
    void TearDown() override { SetSocketClientCAFile(""); }

    // The credentials are those the client will offer; they may differ from the ones the proxy was
    // made with, which is how the failing cases are set up.
    void UseProxy(const LoopbackForwardProxy& proxy, std::string_view user,
                  std::string_view password) {
        settings_.proxyHost.Assign("127.0.0.1");
        settings_.proxyPort = proxy.Port();
        settings_.proxyUser.Assign(user);
        settings_.proxyPassword.Assign(password);
    }

    // Passed to each request of a test. The client writes rememberedProxyAuthorization into it, so
    // it is state as well as input.
    HttpConnectionSettings settings_;
};

TEST_F(SocketClientAuthenticationTest, TunnelsHttpsThroughABasicProxyAndRemembersTheAnswer) {
    testing_support::ScratchDirectory scratch;
    const testing_support::TlsIdentity identity = TrustLocalhostIdentity(scratch);
    testing_support::LoopbackContentServer server(identity);
    server.ServeBytes("/f", "through the tunnel");
    LoopbackForwardProxy proxy("proxyuser", "proxypass");
    UseProxy(proxy, "proxyuser", "proxypass");
    // The host has to be localhost, the one name in the server's certificate.
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/f";

    RecordingHttpHandler first(url, "");
    SendHTTPRequest(first, settings_, kAuthenticationTimeout, CertificateHandling::Full);
    EXPECT_EQ(first.body, "through the tunnel");
    // The client first sends CONNECT without credentials, is refused, and repeats it with an
    // answer. Both requests are logged; what then passes through the tunnel is not.
    ASSERT_EQ(proxy.Requests().size(), 2u);
    EXPECT_EQ(proxy.Requests()[0].request.method, "CONNECT");
    EXPECT_EQ(proxy.Requests()[0].request.target, "localhost:" + std::to_string(server.Port()));
    EXPECT_EQ(Outcomes(proxy), (std::vector<ProxyOutcome>{ProxyOutcome::AuthenticationRequired,
                                                          ProxyOutcome::Tunneled}));
    // The accepted answer is now in the settings, where the second request below finds it.
    EXPECT_EQ(settings_.rememberedProxyAuthorization.view(), "Basic cHJveHl1c2VyOnByb3h5cGFzcw==");

    // The next request of the job answers before it is asked.
    RecordingHttpHandler second(url, "");
    SendHTTPRequest(second, settings_, kAuthenticationTimeout, CertificateHandling::Full);
    EXPECT_EQ(second.body, "through the tunnel");
    // The log grew by one entry, a tunnel, with no second refusal: two requests for the first
    // fetch, one for the next.
    EXPECT_EQ(Outcomes(proxy),
              (std::vector<ProxyOutcome>{ProxyOutcome::AuthenticationRequired,
                                         ProxyOutcome::Tunneled, ProxyOutcome::Tunneled}));
}

TEST_F(SocketClientAuthenticationTest, ChallengesWithoutUsableCredentialsFail) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        std::string url;
        testing_support::ExpectedOutcome outcome;
    };
    // The route decides the error: a refused plain request ends in Http_err_AuthenticationFailed,
    // a refused CONNECT in Http_err_PROXY_CONNECT. The URLs need no server behind them, because
    // the proxy refuses before it would connect.
    const Case cases[] = {
        {"proxy user without a password, plain request", "proxyuser", "", "http://localhost/x",
         testing_support::ExpectThrow<Http_err_AuthenticationFailed>()},
        {"wrong password, CONNECT", "proxyuser", "wrong", "https://localhost/x",
         testing_support::ExpectThrow<Http_err_PROXY_CONNECT>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LoopbackForwardProxy proxy("proxyuser", "proxypass");
        UseProxy(proxy, row.user, row.password);
        RecordingHttpHandler handler(row.url, "");
        // The row brings its own check, since the exception type differs and EXPECT_THROW needs it
        // at compile time.
        row.outcome([&] {
            SendHTTPRequest(handler, settings_, kAuthenticationTimeout, CertificateHandling::Full);
        });
        // The handler hears nothing of the refusal, not even a status.
        EXPECT_EQ(handler.Events(), "");
        // An answer that did not succeed must not be remembered, or later requests would repeat
        // it. It also means that the second row starts without one.
        EXPECT_TRUE(settings_.rememberedProxyAuthorization.IsEmpty());
    }
}

TEST_F(SocketClientAuthenticationTest, AnswersAServerChallengeOnceWithBasic) {
    // The first request gets the 401, the repeated one the 200.
    ScriptedHttpServer server(
        {{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"files\"\r\n"
          "Content-Length: 0\r\n\r\n"},
         {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    settings_.serverUser.Assign("user");
    settings_.serverPassword.Assign("pass");
    RecordingHttpHandler handler("http://127.0.0.1:" + std::to_string(server.Port()) + "/f", "");
    SendHTTPRequest(handler, settings_, kAuthenticationTimeout, CertificateHandling::Full);
    EXPECT_EQ(handler.body, "ok");
    const std::vector<std::string> heads = server.Heads();
    ASSERT_EQ(heads.size(), 2u);
    // Although the credentials are already set, the first request goes out without them; they are
    // sent only when the server asks.
    EXPECT_EQ(heads[0].find("Authorization:"), std::string::npos);
    // The CR LF in front ties the match to the start of a line, so a Proxy-Authorization field
    // with the same value would not pass.
    EXPECT_NE(heads[1].find("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
    // The 401 itself never reached the handler.
    EXPECT_EQ(handler.Events(), "status 200, length 2, head, done, start, body 2, finish");
}

TEST_F(SocketClientAuthenticationTest, ASecondBasicChallengeFails) {
    ScriptedHttpServer server(
        {{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"files\"\r\n"
          "Content-Length: 0\r\n\r\n"}});
    settings_.serverUser.Assign("user");
    settings_.serverPassword.Assign("wrong");
    RecordingHttpHandler handler("http://127.0.0.1:" + std::to_string(server.Port()) + "/f", "");
    EXPECT_THROW(
        SendHTTPRequest(handler, settings_, kAuthenticationTimeout, CertificateHandling::Full),
        Http_err_AuthenticationFailed);
    // One request without credentials and one with them. The second 401 ends the exchange; a
    // client that kept trying would leave more heads here.
    EXPECT_EQ(server.Heads().size(), 2u);
}

TEST_F(SocketClientAuthenticationTest, DrainsAChunkedProxyChallengeAndAnswersIt) {
    struct Case {
        const char* name;
        std::string keepAliveField;
        int connections;
    };
    // Both rows get the same challenge and body, and only the keep-alive field differs. With it
    // the answer goes out on the same connection, without it on a second one.
    const Case cases[] = {
        {"proxy keeps the connection", "Proxy-Connection: Keep-Alive\r\n", 1},
        {"proxy says nothing, so the client reconnects", "", 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The body is one chunk of 4 bytes and the closing chunk of size 0. It has to be read to
        // its end before the connection is used again, or its rest would be taken for the start of
        // the next response. KeepOpen leaves the connection up in both rows, so a reconnection is
        // the client's own decision.
        ScriptedHttpServer proxy(
            {{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
              "realm=\"p\"\r\n" +
                  row.keepAliveField + "Transfer-Encoding: chunked\r\n\r\n4\r\ndeny\r\n0\r\n\r\n",
              testing_support::ReplyEnd::KeepOpen},
             {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
        settings_.proxyHost.Assign("127.0.0.1");
        // Each row has its own proxy on its own port, so the settings are filled in again.
        settings_.proxyPort = proxy.Port();
        settings_.proxyUser.Assign("u");
        settings_.proxyPassword.Assign("p");
        RecordingHttpHandler handler("http://localhost/x", "");
        SendHTTPRequest(handler, settings_, 30'000'000, CertificateHandling::Full);
        EXPECT_EQ(handler.body, "ok");
        const std::vector<std::string> heads = proxy.Heads();
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_NE(heads[1].find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos);
        // The heads are alike in both rows; the number of connections is what tells reuse from
        // reconnection.
        EXPECT_EQ(proxy.Connections(), row.connections);
    }
}

TEST_F(SocketClientAuthenticationTest, AnNtlmOnlyProxyFailsPromptly) {
    ScriptedHttpServer proxy(
        {{"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n"
          "Proxy-Connection: Keep-Alive\r\nContent-Length: 0\r\n\r\n",
          testing_support::ReplyEnd::KeepOpen}});
    settings_.proxyHost.Assign("127.0.0.1");
    settings_.proxyPort = proxy.Port();
    settings_.proxyUser.Assign("u");
    settings_.proxyPassword.Assign("p");
    // User, password and domain are all present, so the failure comes from the scheme the proxy
    // offers and not from missing credentials.
    settings_.proxyDomain.Assign("D");
    RecordingHttpHandler handler("http://localhost/x", "");
    // The proxy keeps the connection open: a client that waited for more from it would
    // end only at the time-out.
    constexpr std::chrono::microseconds timeout = std::chrono::seconds(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(SendHTTPRequest(handler, settings_, timeout.count(), CertificateHandling::Full),
                 Http_err_AuthenticationFailed);
    // The exception type alone would not show when the client gave up, so the elapsed time is
    // checked too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, timeout);
    EXPECT_EQ(handler.Events(), "");
}

TEST_F(SocketClientAuthenticationTest, AServerChallengeInsideTheTunnelGetsANewTunnel) {
    testing_support::ScratchDirectory scratch;
    const testing_support::TlsIdentity identity = TrustLocalhostIdentity(scratch);
    // The server speaks TLS itself, so its 401 travels inside the tunnel and the proxy never sees
    // it. Two challenges are therefore answered separately: the proxy's 407 on CONNECT and the
    // server's 401 on the GET.
    ScriptedHttpServer server(
        {{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
          "Content-Length: 0\r\n\r\n"},
         {"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecret"}},
        testing_support::ScriptedTransport::TLS, identity);
    LoopbackForwardProxy proxy("proxyuser", "proxypass");
    UseProxy(proxy, "proxyuser", "proxypass");
    settings_.serverUser.Assign("user");
    settings_.serverPassword.Assign("pass");

    RecordingHttpHandler handler("https://localhost:" + std::to_string(server.Port()) + "/f", "");
    SendHTTPRequest(handler, settings_, kAuthenticationTimeout, CertificateHandling::Full);
    EXPECT_EQ(handler.body, "secret");
    const std::vector<std::string> heads = server.Heads();
    // The server sees just the two GETs; the CONNECT requests end at the proxy.
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[1].find("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
    // The answer to the 401 arrives on a new connection, not on the one that carried the
    // challenge.
    EXPECT_EQ(server.Connections(), 2);
    // The first CONNECT is refused and repeated. The one for the second tunnel carries the
    // remembered proxy answer and passes at once, which makes three requests and not four.
    EXPECT_EQ(Outcomes(proxy),
              (std::vector<ProxyOutcome>{ProxyOutcome::AuthenticationRequired,
                                         ProxyOutcome::Tunneled, ProxyOutcome::Tunneled}));
}

}  // namespace
