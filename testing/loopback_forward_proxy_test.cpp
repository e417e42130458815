#include "testing/loopback_forward_proxy.h"

#include <gtest/gtest.h>

#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_test_client.h"
#include "testing/test_certificates.h"

namespace testing_support {
namespace {

// "Proxy-Authorization: Basic " for agent:s3cret:x and for agent:wrong.
constexpr std::string_view kRightAuthorization =
    "Proxy-Authorization: Basic YWdlbnQ6czNjcmV0Ong=\r\n";
constexpr std::string_view kWrongAuthorization = "Proxy-Authorization: Basic YWdlbnQ6d3Jvbmc=\r\n";

std::string ProxiedGet(const std::string& url, std::string_view authorization) {
    return "GET " + url + " HTTP/1.1\r\nHost: 127.0.0.1\r\nProxy-Connection: Keep-Alive\r\n" +
           std::string(authorization) + "\r\n";
}

std::string Loopback(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

std::string Connect(const std::string& authority, std::string_view authorization) {
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n" +
           std::string(authorization) + "\r\n";
}

class LoopbackForwardProxyTest : public ::testing::Test {
protected:
    LoopbackForwardProxy proxy_{"agent", "s3cret:x"};
};

TEST_F(LoopbackForwardProxyTest, DemandsBasicCredentialsThenForwardsInOriginForm) {
    LoopbackContentServer server;
    server.ServeGenerated("/file", 3 << 20);
    const std::string url = server.Url("/file?v=2");

    LoopbackTestClient client(proxy_.Port());
    for (const std::string_view authorization : {std::string_view(), kWrongAuthorization}) {
        SCOPED_TRACE(authorization);
        client.Send(ProxiedGet(url, authorization));
        const ClientResponse refused = client.ReadResponse();
        EXPECT_EQ(refused.status, 407u);
        EXPECT_EQ(FindField(refused.headers, "Proxy-Authenticate"),
                  "Basic realm=\"Ferrio loopback proxy\"");
    }
    EXPECT_TRUE(server.Requests().empty());

    client.Send(ProxiedGet(url, kRightAuthorization));
    const ClientResponse response = client.ReadResponse();
    EXPECT_EQ(response.status, 200u);
    EXPECT_EQ(FirstGeneratedMismatch(0, response.body), std::nullopt);
    EXPECT_EQ(response.body.size(), std::size_t{3} << 20);

    const std::vector<RecordedRequest> served = server.Requests();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].target, "/file?v=2");
    EXPECT_EQ(FindField(served[0].headers, "Host"), "127.0.0.1");
    EXPECT_EQ(FindField(served[0].headers, "Proxy-Authorization"), std::nullopt);
    EXPECT_EQ(FindField(served[0].headers, "Proxy-Connection"), std::nullopt);

    const std::vector<ProxiedRequest> proxied = proxy_.Requests();
    ASSERT_EQ(proxied.size(), 3u);
    EXPECT_EQ(proxied[0].outcome, ProxyOutcome::AuthenticationRequired);
    EXPECT_EQ(proxied[1].outcome, ProxyOutcome::AuthenticationRequired);
    EXPECT_EQ(proxied[2].outcome, ProxyOutcome::Forwarded);
    EXPECT_EQ(proxied[2].request.target, url);
    EXPECT_EQ(proxied[2].request.connection, proxied[0].request.connection);
    const std::vector<ProxyCredentials> expected = {{"agent", "wrong"}, {"agent", "s3cret:x"}};
    EXPECT_EQ(proxy_.SeenCredentials(), expected);
}

TEST_F(LoopbackForwardProxyTest, ForwardsARequestBodyAndWhatTheClientSendsAfterIt) {
    LoopbackContentServer server;
    server.ServeBytes("/upload", "taken",
                      {.extraHeaders = {{"x-cvn-sendbackchannel", "1"}},
                       .afterHead = ClientBytesAfterHead::Record});
    LoopbackTestClient client(proxy_.Port());
    client.Send("POST " + server.Url("/upload") +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n" +
                std::string(kRightAuthorization) + "\r\n4\r\nabcd\r\n0\r\n\r\n");
    EXPECT_EQ(client.ReadResponse().body, "taken");
    client.Send(std::string(1, '\0'));

    EXPECT_TRUE(server.WaitForRequests(
        [](const std::vector<RecordedRequest>& requests) {
            return requests.size() == 1 && requests[0].sentAfterHead == std::string(1, '\0');
        },
        std::chrono::seconds(10)));
    const RecordedRequest served = server.Requests().at(0);
    EXPECT_EQ(served.body, "abcd");
    EXPECT_EQ(FindField(served.headers, "Content-Length"), "4");
    EXPECT_EQ(FindField(served.headers, "Transfer-Encoding"), std::nullopt);
}

TEST_F(LoopbackForwardProxyTest, TunnelsConnectToAnHttpsServer) {
    const TestCertificate authority = MakeTestAuthority({.commonName = "Proxy Test CA"});
    const TestCertificate certificate = IssueTestCertificate(
        authority, {.commonName = "localhost", .dnsNames = {"localhost"}, .serialNumber = 2});
    LoopbackContentServer server(
        {CertificatePEM(certificate.certificate.get()), PrivateKeyPEM(certificate.key.get())});
    server.ServeGenerated("/secure", 2 << 20);

    LoopbackTestClient client(proxy_.Port());
    client.Send(Connect(Loopback(server.Port()), ""));
    EXPECT_EQ(client.ReadResponse().status, 407u);
    client.Send(Connect(Loopback(server.Port()), kRightAuthorization));
    EXPECT_EQ(client.ReadThrough("\r\n\r\n"), "HTTP/1.1 200 Connection established\r\n\r\n");
    client.StartTls(CertificatePEM(authority.certificate.get()), "localhost");
    client.Send("GET /secure HTTP/1.1\r\nHost: localhost\r\n\r\n");
    const ClientResponse response = client.ReadResponse();
    EXPECT_EQ(response.body.size(), std::size_t{2} << 20);
    EXPECT_EQ(FirstGeneratedMismatch(0, response.body), std::nullopt);

    const std::vector<ProxiedRequest> proxied = proxy_.Requests();
    ASSERT_EQ(proxied.size(), 2u);
    EXPECT_EQ(proxied[1].outcome, ProxyOutcome::Tunneled);
    EXPECT_EQ(proxied[1].request.method, "CONNECT");
    EXPECT_EQ(proxied[1].credentials, (ProxyCredentials{"agent", "s3cret:x"}));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(LoopbackForwardProxyTest, RefusesWhatItCannotServeAndCloses) {
    std::uint16_t closedPort = 0;
    {
        LoopbackContentServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        const char* name;
        std::string request;
        unsigned status;
        ProxyOutcome outcome;
    };
    const Case cases[] = {
        {"another host", ProxiedGet("http://192.0.2.1/", kRightAuthorization), 403,
         ProxyOutcome::RefusedTarget},
        {"another host through CONNECT", Connect("example.com:443", kRightAuthorization), 403,
         ProxyOutcome::RefusedTarget},
        {"a relative target", ProxiedGet("/file", kRightAuthorization), 400,
         ProxyOutcome::BadRequest},
        {"nobody listening", Connect(Loopback(closedPort), kRightAuthorization), 502,
         ProxyOutcome::TargetUnreachable},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LoopbackTestClient client(proxy_.Port());
        client.Send(row.request);
        const std::string answer = client.ReadUntilClose();
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(row.status)) << answer;
        EXPECT_EQ(proxy_.Requests().back().outcome, row.outcome);
    }
}

}  // namespace
}  // namespace testing_support
