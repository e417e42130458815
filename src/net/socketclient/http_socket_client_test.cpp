#include "net/socketclient/http_socket_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/text/ascii_case.h"
#include "net/handlers/recording_http_handler.h"
#include "net/socketclient/socket_client_ca_file.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_http_server.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::ReplyEnd;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using testing_support::ScriptedTransport;

constexpr TimeInterval kTimeout = 5'000'000;
using Check = std::function<void(const std::function<void()>&)>;

template <typename Exception>
Check Throws() {
    return [](const std::function<void()>& run) { EXPECT_THROW(run(), Exception); };
}
Check Succeeds() {
    return [](const std::function<void()>& run) { EXPECT_NO_THROW(run()); };
}

std::string Local(std::uint16_t port, std::string_view path, std::string_view scheme = "http") {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::string HeadFor(std::string_view requestLine, std::string_view host,
                    std::string_view connection = "Connection") {
    return std::string(requestLine) + "\r\n" + std::string(connection) +
           ": Keep-Alive\r\nHost: " + std::string(host) +
           "\r\nAccept: */*\r\nUser-Agent: Ferrio-Test\r\n\r\n";
}

class SocketClientTest : public testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    void TearDown() override { SetSocketClientCAFile(""); }

    void Fetch(RecordingHttpHandler& handler, TimeInterval timeout = kTimeout,
               CertificateHandling handling = CertificateHandling::Full) {
        SendHTTPRequest(handler, settings_, timeout, handling);
    }

    HttpConnectionSettings settings_;
};

TEST_F(SocketClientTest, RefusesURLsItCannotRequest) {
    struct Case {
        const char* name;
        std::string url;
        Check check;
    };
    const Case cases[] = {
        {"other scheme", "ftp://127.0.0.1/x", Throws<Http_err_PROTOCOL>()},
        {"no scheme", "127.0.0.1/x", Throws<Http_err_PROTOCOL>()},
        {"port above 65535", "http://127.0.0.1:70000/x", Throws<Http_err_BAD_URL>()},
        {"port at the 32-bit limit", "http://127.0.0.1:4294967295/x", Throws<Http_err_BAD_URL>()},
        {"empty host", "http:///x", Throws<Http_err_BAD_SERVERNAME>()},
        {"byte above 127 in the target", "http://127.0.0.1:1/a?\xC3\xA9",
         Throws<URLPathNonAscii>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingHttpHandler handler(row.url, "");
        row.check([&] { Fetch(handler); });
        EXPECT_EQ(handler.Events(), "");
    }
}

TEST_F(SocketClientTest, SendsTheTargetAndFieldsOnTheWire) {
    struct Case {
        const char* name;
        std::string path;
        std::string requestLine;
    };
    const Case cases[] = {
        {"path with query", "/dir/file.bin?x=1&y=2", "GET /dir/file.bin?x=1&y=2 HTTP/1.0"},
        {"no path", "", "GET / HTTP/1.0"},
        {"query without a path", "?q=1", "GET /?q=1 HTTP/1.0"},
        {"escapes normalised", "/a%7Eb%2f", "GET /a~b%2f HTTP/1.0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
        RecordingHttpHandler handler(Local(server.Port(), row.path), "Ferrio-Test");
        Fetch(handler);
        ASSERT_EQ(server.Heads().size(), 1u);
        EXPECT_EQ(server.Heads()[0], HeadFor(row.requestLine, "127.0.0.1"));
        EXPECT_EQ(handler.body, "ok");
    }
}

TEST_F(SocketClientTest, HandsTheResponseToTheHandler) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::string events;
        std::string body;
        Check check;
    };
    const Case cases[] = {
        {"length 0 ends right after the head",
         {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", ReplyEnd::KeepOpen},
         "status 200, length 0, head, done, start, finish",
         "",
         Succeeds()},
        {"no length ends with the connection",
         {"HTTP/1.0 200 OK\r\n\r\nabcdef"},
         "status 200, head, done, start, body 6, finish",
         "abcdef",
         Succeeds()},
        {"bytes beyond the length are dropped",
         {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"},
         "status 200, length 3, head, done, start, body 3, finish",
         "abc",
         Succeeds()},
        {"other statuses reach the handler",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
         "status 404, length 4, head, done, start, body 4, finish",
         "gone",
         Succeeds()},
        {"close before the head is complete",
         {"HTTP/1.0 200 OK\r\nContent-Le"},
         "start, finish",
         "",
         Succeeds()},
        {"close before the length arrived",
         {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
         "status 200, length 10, head, done, start",
         "abc",
         Throws<Http_err_SHORT_RESPONSE>()},
        {"chunked 200",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         "status 200, head, done",
         "",
         Throws<Http_err_CHUNKED_TRANSFER>()},
        {"head beyond 64 KiB",
         {"HTTP/1.0 200 OK\r\nX-Long: " + std::string(70000, 'a') + "\r\n\r\n"},
         "",
         "",
         Throws<Http_err_SOCKET_RECEIVE>()},
        {"401 without an answer",
         {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Bearer\r\nContent-Length: 0\r\n\r\n"},
         "",
         "",
         Throws<Http_err_AuthenticationFailed>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server({row.reply});
        RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
        row.check([&] { Fetch(handler); });
        EXPECT_EQ(handler.Events(), row.events);
        EXPECT_EQ(handler.body, row.body);
    }
}

TEST_F(SocketClientTest, RecognisesNamesInAnyCaseAndHandsOverALowerCasedHead) {
    ScriptedHttpServer server(
        {{"HTTP/1.1 206 Partial Content\r\nCONTENT-RANGE: bytes 2-4/9\r\ncontent-LENGTH: "
          "3\r\n\r\nabc"}});
    RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
    Fetch(handler);
    EXPECT_EQ(handler.head,
              "http/1.1 206 partial content\rcontent-range: bytes 2-4/9\rcontent-length: 3\r\r");
    EXPECT_EQ(handler.Events(), "status 206, length 3, head, done, start, body 3, finish");
}

TEST_F(SocketClientTest, SilentServersEndInATimeOutOrAStopRequest) {
    struct Case {
        const char* name;
        TimeInterval timeout;
        bool stopFromAnotherThread;
        Check check;
    };
    const Case cases[] = {
        {"time-out", 300'000, false, Throws<Http_err_SOCKET_RECEIVE>()},
        {"stop request", 60'000'000, true, Throws<StopRequest>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(
            {{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nabc", ReplyEnd::Stall}});
        RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
        std::thread stopper;
        if (row.stopFromAnotherThread)
            stopper = std::thread([&handler] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                handler.RequestStop();
            });
        const auto start = std::chrono::steady_clock::now();
        row.check([&] { Fetch(handler, row.timeout); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        if (stopper.joinable()) stopper.join();
        EXPECT_EQ(handler.body, "abc");
    }
}

TEST_F(SocketClientTest, ReportsArrivalsOnTheBackChannelWhenAsked) {
    const std::string body(20000, 'z');
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 20000\r\n\r\n" + body}});
    RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
    handler.SetState(BackChannelState::Requested);
    Fetch(handler);
    EXPECT_EQ(handler.body, body);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Trailers().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Trailers().size(), 1u);
    const std::string records = server.Trailers()[0];
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], '\0');
    ASSERT_EQ((records.size() - 1) % 8, 0u);
    ASSERT_GT(records.size(), 1u);
    std::uint64_t reported = 0;
    for (std::size_t at = 1; at < records.size(); at += 8) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length = (length << 8) | static_cast<unsigned char>(records[at + i]);
        EXPECT_GT(length, 0u);
        reported += length;
    }
    // Reads after the one that completed the head are reported, each in full.
    EXPECT_LT(reported, body.size());
}

class SocketClientProxyTest : public SocketClientTest {
protected:
    void UseProxy(std::uint16_t port) {
        settings_.proxyHost.Assign("127.0.0.1");
        settings_.proxyPort = port;
    }
};

TEST_F(SocketClientProxyTest, PlainRequestsNameTheAbsoluteURI) {
    struct Case {
        const char* name;
        std::string url;
        std::string requestLine;
    };
    const Case cases[] = {
        {"port 8080", "http://localhost:8080/x?y", "GET http://localhost:8080/x?y HTTP/1.0"},
        {"default port", "http://localhost:80/x", "GET http://localhost/x HTTP/1.0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer proxy({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
        UseProxy(proxy.Port());
        RecordingHttpHandler handler(row.url, "Ferrio-Test");
        Fetch(handler);
        ASSERT_EQ(proxy.Heads().size(), 1u);
        EXPECT_EQ(proxy.Heads()[0], HeadFor(row.requestLine, "localhost", "Proxy-Connection"));
        EXPECT_EQ(handler.body, "ok");
    }
}

TEST_F(SocketClientProxyTest, ThisMachinesAddressGoesDirect) {
    ScriptedHttpServer proxy({{"HTTP/1.0 500 Wrong Way\r\nContent-Length: 0\r\n\r\n"}});
    ScriptedHttpServer origin({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    UseProxy(proxy.Port());
    RecordingHttpHandler handler(Local(origin.Port(), "/x"), "Ferrio-Test");
    Fetch(handler);
    EXPECT_EQ(handler.body, "ok");
    EXPECT_EQ(origin.Heads(), std::vector<std::string>{HeadFor("GET /x HTTP/1.0", "127.0.0.1")});
    EXPECT_EQ(proxy.Connections(), 0);
}

TEST_F(SocketClientProxyTest, ProxyAnswersThatEndTheRequest) {
    struct Case {
        const char* name;
        std::string url;
        ScriptedReply reply;
        std::string requestLine;
        Check check;
    };
    const Case cases[] = {
        {"502 to CONNECT",
         "https://localhost/x",
         {"HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"},
         "CONNECT localhost:443 HTTP/1.0",
         Throws<Http_err_PROXY_CONNECT>()},
        {"unanswerable 407 with a chunked body, drained without waiting",
         "http://localhost/x",
         {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Bearer\r\n"
          "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
          ReplyEnd::KeepOpen},
         "GET http://localhost/x HTTP/1.0",
         Throws<Http_err_AuthenticationFailed>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer proxy({row.reply});
        UseProxy(proxy.Port());
        RecordingHttpHandler handler(row.url, "");
        const auto start = std::chrono::steady_clock::now();
        row.check([&] { Fetch(handler, 30'000'000); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        ASSERT_FALSE(proxy.Heads().empty());
        EXPECT_EQ(proxy.Heads()[0].substr(0, proxy.Heads()[0].find("\r\n")), row.requestLine);
        EXPECT_EQ(handler.Events(), "");
    }
}

// A test CA, written to a CA file, that issues server certificates.
class TlsFixture {
public:
    TlsFixture()
        : authority_(testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"})),
          caFile_(scratch_.Join("ca.pem")) {
        testing_support::WriteCertificatePEMFile(caFile_, authority_.certificate.get());
    }

    testing_support::TlsIdentity Identity(std::vector<std::string> dnsNames,
                                          std::vector<std::string> ipAddresses) const {
        testing_support::TestCertificate server = testing_support::IssueTestCertificate(
            authority_, {.commonName = "server",
                         .dnsNames = std::move(dnsNames),
                         .ipAddresses = std::move(ipAddresses)});
        return {testing_support::CertificatePEM(server.certificate.get()),
                testing_support::PrivateKeyPEM(server.key.get())};
    }
    const std::string& CAFile() const { return caFile_; }

private:
    testing_support::ScratchDirectory scratch_;
    testing_support::TestCertificate authority_;
    std::string caFile_;
};

TEST_F(SocketClientTest, VerifiesTheServerAndItsName) {
    struct Case {
        const char* name;
        std::vector<std::string> dnsNames;
        std::vector<std::string> ipAddresses;
        std::string scheme;
        std::string host;
        bool trustCA;
        CertificateHandling handling;
        Check check;
    };
    const Case cases[] = {
        {"IP address in the certificate",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         true,
         CertificateHandling::Full,
         Succeeds()},
        {"host name in the certificate",
         {"localhost"},
         {},
         "https",
         "localhost",
         true,
         CertificateHandling::Full,
         Succeeds()},
        {"scheme in capitals",
         {},
         {"127.0.0.1"},
         "HTTPS",
         "127.0.0.1",
         true,
         CertificateHandling::Full,
         Succeeds()},
        {"plain handling still verifies",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         true,
         CertificateHandling::Plain,
         Succeeds()},
        {"certificate for another host name",
         {"other.test"},
         {},
         "https",
         "localhost",
         true,
         CertificateHandling::Full,
         Throws<Http_err_SSL3>()},
        {"certificate for another address",
         {},
         {"127.0.0.2"},
         "https",
         "127.0.0.1",
         true,
         CertificateHandling::Full,
         Throws<Http_err_SSL3>()},
        {"no CA file trusts nobody",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         false,
         CertificateHandling::Full,
         Throws<Http_err_SSL3>()},
        {"no CA file, plain handling",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         false,
         CertificateHandling::Plain,
         Throws<Http_err_SSL3>()},
    };
    TlsFixture tls;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::LoopbackContentServer server(tls.Identity(row.dnsNames, row.ipAddresses));
        server.ServeBytes("/f", "secret");
        SetSocketClientCAFile(row.trustCA ? tls.CAFile() : "");
        RecordingHttpHandler handler(
            row.scheme + "://" + row.host + ":" + std::to_string(server.Port()) + "/f", "");
        row.check([&] { Fetch(handler, kTimeout, row.handling); });
        EXPECT_EQ(handler.body, handler.StatusCode() == 200 ? "secret" : "");
    }
}

TEST_F(SocketClientTest, RefusesAHandshakeTheServerAborts) {
    TlsFixture tls;
    SetSocketClientCAFile(tls.CAFile());
    ScriptedHttpServer server({{"unused"}}, ScriptedTransport::AbortedHandshake);
    RecordingHttpHandler handler(Local(server.Port(), "/f", "https"), "");
    EXPECT_THROW(Fetch(handler), Http_err_SSL3);
    EXPECT_EQ(handler.Events(), "");
}

TEST_F(SocketClientTest, ForcedTLSCarriesAnHttpURLOverTLS) {
    TlsFixture tls;
    SetSocketClientCAFile(tls.CAFile());
    testing_support::LoopbackContentServer server(tls.Identity({}, {"127.0.0.1"}));
    server.ServeBytes("/f", "secret");
    settings_.clientCredentials.forceTLS = true;
    RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
    Fetch(handler);
    EXPECT_EQ(handler.body, "secret");
}

}  // namespace
