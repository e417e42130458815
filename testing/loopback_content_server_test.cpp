#include "testing/loopback_content_server.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <boost/system/system_error.hpp>
#include <stdexcept>

#include "testing/generated_bytes.h"
#include "testing/loopback_test_client.h"
#include "testing/test_certificates.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

std::string Gunzip(const std::string& compressed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2");
    std::string output(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("not one whole gzip member");
    return output;
}

std::string Get(std::string_view target, std::string_view extraHeaders = "") {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           std::string(extraHeaders) + "\r\n";
}

// The head and the rest of a response read until the server closed the connection.
std::pair<std::string, std::string> SplitHead(const std::string& response) {
    const auto end = response.find("\r\n\r\n");
    if (end == std::string::npos) throw std::runtime_error("no complete head: " + response);
    return {response.substr(0, end + 4), response.substr(end + 4)};
}

class LoopbackContentServerTest : public ::testing::Test {
protected:
    LoopbackContentServer server_;
};

TEST_F(LoopbackContentServerTest, EachRouteAnswersOnOneKeptAliveConnection) {
    const std::string text = std::string(5000, 'z') + "tail";
    server_.ServeBytes("/bytes", "payload",
                       {.status = 203,
                        .contentType = "text/plain",
                        .extraHeaders = {{"x-cvn-sendbackchannel", "1"}, {"ETag", "\"e1\""}}});
    server_.ServeGenerated("/generated", 300000);
    server_.ServeGzip("/text", text);
    server_.ServeRedirect("/old", "http://127.0.0.1:1/new");
    server_.ServeEcho("/echo");

    struct Case {
        const char* name;
        std::string request;
        unsigned status;
        HeaderFields expectedHeaders;
        std::string body;
        bool gzipped = false;
    };
    const Case cases[] = {
        {"bytes with status and headers",
         Get("/bytes?q=1"),
         203,
         {{"Content-Type", "text/plain"}, {"x-cvn-sendbackchannel", "1"}, {"ETag", "\"e1\""}},
         "payload"},
        {"generated",
         Get("/generated"),
         200,
         {{"Content-Type", "application/octet-stream"}, {"Content-Length", "300000"}},
         GeneratedBytes(0, 300000)},
        {"unknown path", Get("/missing"), 404, {{"Content-Type", "text/plain"}}, "404 Not Found"},
        {"redirect", Get("/old"), 301, {{"Location", "http://127.0.0.1:1/new"}}, ""},
        {"gzip accepted",
         Get("/text", "Accept-Encoding: deflate, gzip\r\n"),
         200,
         {{"Content-Encoding", "gzip"}},
         text,
         true},
        {"gzip not asked for", Get("/text"), 200, {{"Content-Length", "5004"}}, text},
        {"echo",
         "POST /echo HTTP/1.1\r\nHost: h\r\nX-B: 2\r\nContent-Length: 3\r\n\r\nabc",
         200,
         {{"Content-Type", "message/http"}},
         "POST /echo HTTP/1.1\r\nHost: h\r\nX-B: 2\r\nContent-Length: 3\r\n\r\nabc"},
    };

    LoopbackTestClient client(server_.Port());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        client.Send(row.request);
        const ClientResponse response = client.ReadResponse();
        EXPECT_EQ(response.status, row.status);
        for (const HeaderField& expected : row.expectedHeaders) {
            EXPECT_EQ(FindField(response.headers, expected.name), expected.value) << expected.name;
        }
        EXPECT_EQ(FindField(response.headers, "Connection"), std::nullopt);
        if (!row.gzipped) {
            EXPECT_EQ(FindField(response.headers, "Content-Encoding"), std::nullopt);
        }
        EXPECT_EQ(row.gzipped ? Gunzip(response.body) : response.body, row.body);
    }

    const std::vector<RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const RecordedRequest& request : requests) EXPECT_EQ(request.connection, 1u);
}

TEST_F(LoopbackContentServerTest, RecordsRequestsAsReceived) {
    server_.ServeBytes("/upload", "ok");
    {
        LoopbackTestClient client(server_.Port());
        client.Send(
            "POST /upload?part=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nx-cvn-a: 1\r\n"
            "Content-Type: application/octet-stream\r\nX-CVN-A: 2\r\nContent-Length: 10\r\n\r\n"
            "0123456789");
        EXPECT_EQ(client.ReadResponse().body, "ok");
    }
    LoopbackTestClient client(server_.Port());
    client.Send(
        "PUT /upload HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    const auto [head, body] = SplitHead(client.ReadUntilClose());
    EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos) << head;
    EXPECT_EQ(body, "ok");

    const std::vector<RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].connection, 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/upload?part=1");
    EXPECT_EQ(requests[0].version, 11u);
    const HeaderFields expected = {{"Host", "127.0.0.1"},
                                   {"x-cvn-a", "1"},
                                   {"Content-Type", "application/octet-stream"},
                                   {"X-CVN-A", "2"},
                                   {"Content-Length", "10"}};
    ASSERT_EQ(requests[0].headers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[0].headers[i].name, expected[i].name);
        EXPECT_EQ(requests[0].headers[i].value, expected[i].value);
    }
    EXPECT_EQ(requests[0].body, "0123456789");
    EXPECT_EQ(requests[1].connection, 2u);
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].version, 10u);
    EXPECT_EQ(requests[1].body, "abcde");
}

TEST_F(LoopbackContentServerTest, LargeGeneratedBodyArrivesWhole) {
    constexpr std::size_t kSize = 24 << 20;
    server_.ServeGenerated("/big", kSize);
    LoopbackTestClient client(server_.Port());
    client.Send(Get("/big"));
    const ClientResponse response = client.ReadResponse();
    ASSERT_EQ(response.body.size(), kSize);
    EXPECT_EQ(FirstGeneratedMismatch(0, response.body), std::nullopt);
}

TEST_F(LoopbackContentServerTest, StallSendsThePrefixThenHoldsTheConnectionUntilTheClientCloses) {
    server_.ServeStall("/stall", 1000, 10);
    LoopbackTestClient client(server_.Port());
    client.Send(Get("/stall"));
    const std::string head = client.ReadThrough("\r\n\r\n");
    EXPECT_NE(head.find("\r\nContent-Length: 1000\r\n"), std::string::npos) << head;
    EXPECT_EQ(client.ReadExactly(10), GeneratedBytes(0, 10));
    EXPECT_TRUE(client.StaysSilentFor(300ms));
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST(LoopbackContentServerStopTest, StoppingTheServerEndsAStalledConnection) {
    std::optional<LoopbackContentServer> server(std::in_place);
    server->ServeStall("/stall", 1000, 0);
    LoopbackTestClient client(server->Port());
    client.Send(Get("/stall"));
    (void)client.ReadThrough("\r\n\r\n");
    server.reset();
    EXPECT_EQ(client.ReadUntilClose(), "");
}

TEST(LoopbackContentServerPeakTest, PeakInFlightCountsOnlyOverlappingResponses) {
    struct Case {
        const char* name;
        std::size_t clients;
        bool sendAllFirst;  // every client's request is out before any response is read
        std::size_t expectedPeak;
    };
    const Case cases[] = {
        {"one after another", 3, false, 1},
        {"three at once", 3, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackContentServer server;
        EXPECT_EQ(server.PeakResponsesInFlight(), 0u);
        server.ServeGenerated("/slow", 1000, {.delay = 300ms});
        std::vector<std::unique_ptr<LoopbackTestClient>> clients;
        for (std::size_t i = 0; i < c.clients; ++i) {
            clients.push_back(std::make_unique<LoopbackTestClient>(server.Port()));
            clients.back()->Send(Get("/slow"));
            if (!c.sendAllFirst) {
                EXPECT_EQ(clients.back()->ReadResponse().body, GeneratedBytes(0, 1000));
            }
        }
        if (c.sendAllFirst) {
            for (auto& client : clients) {
                EXPECT_EQ(client->ReadResponse().body, GeneratedBytes(0, 1000));
            }
        }
        EXPECT_EQ(server.PeakResponsesInFlight(), c.expectedPeak);
    }
}

TEST_F(LoopbackContentServerTest, CloseEarlySendsFewerBytesThanDeclared) {
    server_.ServeCloseEarly("/short", 5000, 1234);
    LoopbackTestClient client(server_.Port());
    client.Send(Get("/short"));
    const auto [head, body] = SplitHead(client.ReadUntilClose());
    EXPECT_NE(head.find("\r\nContent-Length: 5000\r\n"), std::string::npos) << head;
    EXPECT_EQ(body, GeneratedBytes(0, 1234));
}

TEST_F(LoopbackContentServerTest, RecordsWhatTheClientSendsAfterTheHead) {
    constexpr std::size_t kSize = 8 << 20;
    server_.ServeGenerated("/payload", kSize,
                           {.extraHeaders = {{"x-cvn-sendbackchannel", "1"}},
                            .afterHead = ClientBytesAfterHead::Record});
    const std::string records(
        "\0\0\0\0\x10\0\0\0\x20"
        "\0\0\x40\0\0\0\0\0",
        17);
    {
        LoopbackTestClient client(server_.Port());
        client.Send(Get("/payload"));
        const std::string head = client.ReadThrough("\r\n\r\n");
        EXPECT_NE(head.find("\r\nx-cvn-sendbackchannel: 1\r\n"), std::string::npos) << head;
        EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos) << head;
        // Sent in pieces while the body is still coming, as the back channel does.
        client.Send(records.substr(0, 9));
        const std::string first = client.ReadExactly(1 << 20);
        client.Send(records.substr(9));
        const std::string rest = client.ReadExactly(kSize - first.size());
        EXPECT_EQ(FirstGeneratedMismatch(0, first + rest), std::nullopt);
    }
    EXPECT_TRUE(server_.WaitForRequests(
        [&](const std::vector<RecordedRequest>& requests) {
            return requests.size() == 1 && requests[0].sentAfterHead == records;
        },
        10s));
}

struct TlsMaterial {
    std::string authorityPEM;
    std::string strangerPEM;  // a CA that did not issue the server's certificate
    TlsIdentity identity;
};

// A test CA and a server certificate for localhost and 127.0.0.1 that it issued, made
// once for the binary (key generation is slow).
const TlsMaterial& Tls() {
    static const TlsMaterial material = [] {
        const TestCertificate authority = MakeTestAuthority({.commonName = "Loopback Test CA"});
        const TestCertificate server =
            IssueTestCertificate(authority, {.commonName = "localhost",
                                             .dnsNames = {"localhost"},
                                             .ipAddresses = {"127.0.0.1"},
                                             .serialNumber = 2});
        const TestCertificate stranger = MakeTestAuthority({.commonName = "Other CA"});
        return TlsMaterial{
            CertificatePEM(authority.certificate.get()),
            CertificatePEM(stranger.certificate.get()),
            {CertificatePEM(server.certificate.get()), PrivateKeyPEM(server.key.get())}};
    }();
    return material;
}

TEST(LoopbackHttpsServerTest, ServesAndRecordsOverVerifiedTls) {
    LoopbackContentServer server(Tls().identity);
    EXPECT_EQ(server.Url("/a"), "https://127.0.0.1:" + std::to_string(server.Port()) + "/a");
    constexpr std::size_t kSize = 3 << 20;
    server.ServeGenerated("/big", kSize);
    server.ServeBytes("/upload", "stored");

    LoopbackTestClient client(server.Port(), Tls().authorityPEM, "localhost");
    client.Send(Get("/big"));
    const ClientResponse big = client.ReadResponse();
    ASSERT_EQ(big.body.size(), kSize);
    EXPECT_EQ(FirstGeneratedMismatch(0, big.body), std::nullopt);
    client.Send("POST /upload HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\n\r\nabcd");
    EXPECT_EQ(client.ReadResponse().body, "stored");

    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].connection, requests[0].connection);
    EXPECT_EQ(requests[1].body, "abcd");
}

TEST(LoopbackHttpsServerTest, AClientTrustingAnotherAuthorityIsRefused) {
    LoopbackContentServer server(Tls().identity);
    EXPECT_THROW(LoopbackTestClient(server.Port(), Tls().strangerPEM, "localhost"),
                 boost::system::system_error);
}

TEST(LoopbackHttpsServerTest, AKeyThatIsNoKeyStopsTheConstruction) {
    const TlsIdentity broken{Tls().identity.certificateChainPEM, "-----BEGIN PRIVATE KEY-----\n"};
    EXPECT_THROW(LoopbackContentServer{broken}, boost::system::system_error);
}

}  // namespace
}  // namespace testing_support
