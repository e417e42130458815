/*
 * Runs the whole client through SendHTTPRequest against servers on this machine and checks three
 * things: the bytes a server or proxy received, the events and body the handler recorded, and the
 * exception thrown. Table tests build a fresh handler for each row, so the records of one row
 * cannot leak into the next. Connection settings live in the fixture, while the CA file is set
 * through a free function and has to be put back after each test.
 */
#include "net/socketclient/http_socket_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/text/ascii_case.h"
#include "net/handlers/recording_http_handler.h"
#include "net/socketclient/socket_client_ca_file.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/expected_outcome.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_http_server.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::ReplyEnd;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using testing_support::ScriptedTransport;

// Five seconds, in microseconds. Tests that measure waiting pass their own value to Fetch.
constexpr TimeInterval kTimeout = 5'000'000;
using Check = testing_support::ExpectedOutcome;
using testing_support::ExpectSuccess;
using testing_support::ExpectThrow;

std::string Local(std::uint16_t port, std::string_view path, std::string_view scheme = "http") {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// Builds the entire expected head, so a comparison also fixes the order of the fields and rules
// out extra ones. The host goes in without a port even when the URL names one. The last parameter
// is a field name: requests through a proxy send Proxy-Connection in place of Connection. The
// User-Agent is fixed, so tests that compare heads give their handler the same text.
std::string HeadFor(std::string_view requestLine, std::string_view host,
                    std::string_view connection = "Connection") {
    return std::string(requestLine) + "\r\n" + std::string(connection) +
           ": Keep-Alive\r\nHost: " + std::string(host) +
           "\r\nAccept: */*\r\nUser-Agent: Ferrio-Test\r\n\r\n";
}

// TestCA selects the file TlsFixture wrote, and Missing a path beside it that nothing creates.
enum class CAFileChoice { None, TestCA, Missing };

// A test CA, written to a CA file, that issues server certificates.
class TlsFixture {
public:
    TlsFixture()
        : authority_(testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"})),
          caFile_(scratch_.Join("ca.pem")) {
        testing_support::WriteCertificatePEMFile(caFile_, authority_.certificate.get());
    }

    // One certificate per set of names, made on first use: key generation is slow.
    const testing_support::TlsIdentity& Identity(std::vector<std::string> dnsNames,
                                                 std::vector<std::string> ipAddresses) {
        std::string key;
        for (const std::string& name : dnsNames) key += "dns:" + name + ";";
        for (const std::string& address : ipAddresses) key += "ip:" + address + ";";
        auto found = identities_.find(key);
        if (found != identities_.end()) return found->second;
        testing_support::TestCertificate server = testing_support::IssueTestCertificate(
            authority_, {.commonName = "server",
                         .dnsNames = std::move(dnsNames),
                         .ipAddresses = std::move(ipAddresses)});
        // References into a std::map survive later insertions, so an identity handed out earlier
        // stays valid for as long as the fixture lives.
        return identities_[key] = {testing_support::CertificatePEM(server.certificate.get()),
                                   testing_support::PrivateKeyPEM(server.key.get())};
    }
    const std::string& CAFile() const { return caFile_; }

private:
    // Has to stay above caFile_: members are initialised in declaration order, and caFile_ is
    // built by calling Join on this one.
    testing_support::ScratchDirectory scratch_;
    testing_support::TestCertificate authority_;
    std::string caFile_;
    std::map<std::string, testing_support::TlsIdentity> identities_;
};

// Each test gets its own fixture object and so starts with default settings, but within one test
// the settings carry over from fetch to fetch. Crypto is initialised before each test body, ahead
// of any certificate a test makes.
class SocketClientTest : public testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    void TearDown() override { SetSocketClientCAFile(""); }

    // Full handling is the default here, so forced TLS takes effect unless a test passes Plain.
    void Fetch(RecordingHttpHandler& handler, TimeInterval timeout = kTimeout,
               CertificateHandling handling = CertificateHandling::Full) {
        SendHTTPRequest(handler, settings_, timeout, handling);
    }

    HttpConnectionSettings settings_;
};

TEST_F(SocketClientTest, FailsBeforeAnyResponse) {
    struct Case {
        const char* name;
        std::string url;
        Check check;
    };
    // The server is destroyed when the lambda returns, which leaves a port number that was just in
    // use and no longer has a listener.
    const std::uint16_t closedPort = [] {
        ScriptedHttpServer gone({{""}});
        return gone.Port();
    }();
    // 4294967295 still fits in 32 bits, so it reaches the range check in PortOf and throws instead
    // of falling back to port 80. The row with the bytes above 127 has them in the query, which
    // shows that the target check covers more than the path; it throws before a connection to port
    // 1 is tried.
    const Case cases[] = {
        {"nobody listening", Local(closedPort, "/x"), ExpectThrow<Http_err_SOCKET_CONNECT>()},
        {"other scheme", "ftp://127.0.0.1/x", ExpectThrow<Http_err_PROTOCOL>()},
        {"no scheme", "127.0.0.1/x", ExpectThrow<Http_err_PROTOCOL>()},
        {"port above 65535", "http://127.0.0.1:70000/x", ExpectThrow<Http_err_BAD_URL>()},
        {"port at the 32-bit limit", "http://127.0.0.1:4294967295/x",
         ExpectThrow<Http_err_BAD_URL>()},
        {"empty host", "http:///x", ExpectThrow<Http_err_BAD_SERVERNAME>()},
        {"byte above 127 in the target", "http://127.0.0.1:1/a?\xC3\xA9",
         ExpectThrow<URLPathNonAscii>()},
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
    // Normalising decodes %7E, because a tilde needs no escape, but leaves %2f alone, since a
    // decoded slash would split the path segment. The hex digits keep their case.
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
        // An assertion rather than an expectation, because the next line indexes the first head.
        ASSERT_EQ(server.Heads().size(), 1u);
        EXPECT_EQ(server.Heads()[0], HeadFor(row.requestLine, "127.0.0.1"));
        EXPECT_EQ(handler.body, "ok");
    }
}

TEST_F(SocketClientTest, HandsTheResponseToTheHandler) {
    struct Case {
        const char* name;
        std::string events;
        std::string body;
        Check check;
        ScriptedReply reply;
    };
    // The length 0 row keeps the connection open, so it passes only if the client stops at the
    // announced length instead of waiting for a close. A close inside the head still counts as
    // success, with start and finish as the only events. When 3 of 10 announced bytes arrive, the
    // handler keeps those 3 but sees no finish. The chunked reply is refused after its head was
    // handed over and before start. The long head passes 65536 bytes with its 70000 letters, and
    // neither it nor the unanswered 401 reaches the handler.
    const Case cases[] = {
        {"length 0 ends right after the head",
         "status 200, length 0, head, done, start, finish",
         "",
         ExpectSuccess(),
         {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", ReplyEnd::KeepOpen}},
        {"no length ends with the connection",
         "status 200, head, done, start, body 6, finish",
         "abcdef",
         ExpectSuccess(),
         {"HTTP/1.0 200 OK\r\n\r\nabcdef"}},
        {"bytes beyond the length are dropped",
         "status 200, length 3, head, done, start, body 3, finish",
         "abc",
         ExpectSuccess(),
         {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"}},
        {"other statuses reach the handler",
         "status 404, length 4, head, done, start, body 4, finish",
         "gone",
         ExpectSuccess(),
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}},
        {"close before the head is complete",
         "start, finish",
         "",
         ExpectSuccess(),
         {"HTTP/1.0 200 OK\r\nContent-Le"}},
        {"close before the length arrived",
         "status 200, length 10, head, done, start",
         "abc",
         ExpectThrow<Http_err_SHORT_RESPONSE>(),
         {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"}},
        {"chunked 200",
         "status 200, head, done",
         "",
         ExpectThrow<Http_err_CHUNKED_TRANSFER>(),
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}},
        {"head beyond 64 KiB",
         "",
         "",
         ExpectThrow<Http_err_SOCKET_RECEIVE>(),
         {"HTTP/1.0 200 OK\r\nX-Long: " + std::string(70000, 'a') + "\r\n\r\n"}},
        {"401 without an answer",
         "",
         "",
         ExpectThrow<Http_err_AuthenticationFailed>(),
         {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Bearer\r\nContent-Length: 0\r\n\r\n"}},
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
    // The handler gets each line ended by a lone CR: the LF of every CRLF is gone, and the empty
    // line that closes the head leaves the second CR at the end. Values are lower-cased along with
    // the names, as "partial content" shows.
    EXPECT_EQ(handler.head,
              "http/1.1 206 partial content\rcontent-range: bytes 2-4/9\rcontent-length: 3\r\r");
    EXPECT_EQ(handler.Events(), "status 206, length 3, head, done, start, body 3, finish");
}

TEST_F(SocketClientTest, SilentServersEndInATimeOutOrAStopRequest) {
    // A plain server waits for a request head, so a TLS client stalls in its handshake.
    struct Case {
        const char* name;
        const char* scheme;
        TimeInterval timeout;
        bool stopFromAnotherThread;
        Check check;
        const char* body;
    };
    // Times are in microseconds: 300'000 is 0.3 seconds, and the 60 seconds of the stop rows are
    // far beyond the limit checked below, so only the stop request can end those in time. A
    // handshake that times out makes ConnectionIO::Handshake return false and surfaces as
    // Http_err_SSL3, whereas a stop request passes through as itself.
    const Case cases[] = {
        {"time-out in the body", "http", 300'000, false, ExpectThrow<Http_err_SOCKET_RECEIVE>(),
         "abc"},
        {"stop request in the body", "http", 60'000'000, true, ExpectThrow<StopRequest>(), "abc"},
        {"time-out in the handshake", "https", 300'000, false, ExpectThrow<Http_err_SSL3>(), ""},
        {"stop request in the handshake", "https", 60'000'000, true, ExpectThrow<StopRequest>(),
         ""},
    };
    TlsFixture tls;
    SetSocketClientCAFile(tls.CAFile());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Promises 100 bytes, sends 3 and then falls silent, so the plain rows wait in the middle
        // of the body with "abc" already delivered.
        ScriptedHttpServer server(
            {{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nabc", ReplyEnd::Stall}});
        RecordingHttpHandler handler(Local(server.Port(), "/f", row.scheme), "");
        std::thread stopper;
        if (row.stopFromAnotherThread)
            stopper = std::thread([&handler] {
                // The delay gives the client time to reach its wait, so that the stop request
                // arrives during the silence.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                handler.RequestStop();
            });
        const auto start = std::chrono::steady_clock::now();
        row.check([&] { Fetch(handler, row.timeout); });
        // The expected ends are near 0.3 seconds, since a stop sent at 200 ms is noticed within
        // the next 100 ms poll slice. Three seconds leaves room for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        // Joined inside the loop body because the thread holds a reference to this row's handler,
        // and because destroying a thread that is still joinable terminates the program.
        if (stopper.joinable()) stopper.join();
        EXPECT_EQ(handler.body, row.body);
    }
}

TEST_F(SocketClientTest, ReportsArrivalsOnTheBackChannelWhenAsked) {
    // Longer than one read, so that reads follow the one that completes the head.
    const std::string body(200000, 'z');
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 200000\r\n\r\n" + body}});
    RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
    handler.SetState(BackChannelState::Requested);
    Fetch(handler);
    EXPECT_EQ(handler.body, body);

    // The server records what follows the request head on its own side, possibly after Fetch has
    // returned, so the test looks again every 10 ms for up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Trailers().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Trailers().size(), 1u);
    const std::string records = server.Trailers()[0];
    // Guards the lines below: an empty string has no first byte, and its size minus one would wrap
    // round.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], '\0');
    // After the single zero byte come records of 8 bytes, so one record makes 9 bytes in all and
    // two make 17.
    ASSERT_EQ((records.size() - 1) % 8, 0u);
    ASSERT_GT(records.size(), 1u);
    std::uint64_t reported = 0;
    for (std::size_t at = 1; at < records.size(); at += 8) {
        // The first four bytes of a record are a length with the most significant byte first: 00
        // 00 40 00 reads as 16384. The other four bytes are not checked here. The cast keeps bytes
        // above 127 from being sign-extended into the sum.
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
    // Answers with a 500 and no body, so a request that went the wrong way would also fail the
    // body check.
    ScriptedHttpServer proxy({{"HTTP/1.0 500 Wrong Way\r\nContent-Length: 0\r\n\r\n"}});
    ScriptedHttpServer origin({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    UseProxy(proxy.Port());
    RecordingHttpHandler handler(Local(origin.Port(), "/x"), "Ferrio-Test");
    Fetch(handler);
    EXPECT_EQ(handler.body, "ok");
    EXPECT_EQ(origin.Heads(), std::vector<std::string>{HeadFor("GET /x HTTP/1.0", "127.0.0.1")});
    // Counts connections rather than heads, so even a connection that sent no request would be
    // noticed.
    EXPECT_EQ(proxy.Connections(), 0);
}

TEST_F(SocketClientProxyTest, ProxyAnswersThatEndTheRequest) {
    struct Case {
        const char* name;
        std::string url;
        std::string requestLine;
        Check check;
        ScriptedReply reply;
    };
    // SendWithAuthentication returns the 502 as an ordinary status, and OpenProxyTunnel turns it
    // into Http_err_PROXY_CONNECT. The 407 answers a plain request, so its authentication error
    // arrives unchanged. Its proxy keeps the connection open after the chunked body, which means
    // the client has to find the end of the body by itself.
    const Case cases[] = {
        {"502 to CONNECT",
         "https://localhost/x",
         "CONNECT localhost:443 HTTP/1.0",
         ExpectThrow<Http_err_PROXY_CONNECT>(),
         {"HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"}},
        {"unanswerable 407 with a chunked body, drained without waiting",
         "http://localhost/x",
         "GET http://localhost/x HTTP/1.0",
         ExpectThrow<Http_err_AuthenticationFailed>(),
         {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Bearer\r\n"
          "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
          ReplyEnd::KeepOpen}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer proxy({row.reply});
        UseProxy(proxy.Port());
        RecordingHttpHandler handler(row.url, "");
        const auto start = std::chrono::steady_clock::now();
        // With a 30 second time-out, a client that waited for more data after the last chunk would
        // overrun the 3 second limit below.
        row.check([&] { Fetch(handler, 30'000'000); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        ASSERT_FALSE(proxy.Heads().empty());
        EXPECT_EQ(proxy.Heads()[0].substr(0, proxy.Heads()[0].find("\r\n")), row.requestLine);
        EXPECT_EQ(handler.Events(), "");
    }
}

TEST_F(SocketClientTest, VerifiesTheServerAndItsName) {
    struct Case {
        const char* name;
        std::vector<std::string> dnsNames;
        std::vector<std::string> ipAddresses;
        std::string scheme;
        std::string host;
        CAFileChoice caFile;
        CertificateHandling handling;
        Check check;
    };
    const Case cases[] = {
        {"IP address in the certificate",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         CAFileChoice::TestCA,
         CertificateHandling::Full,
         ExpectSuccess()},
        {"host name in the certificate",
         {"localhost"},
         {},
         "https",
         "localhost",
         CAFileChoice::TestCA,
         CertificateHandling::Full,
         ExpectSuccess()},
        {"scheme in capitals",
         {},
         {"127.0.0.1"},
         "HTTPS",
         "127.0.0.1",
         CAFileChoice::TestCA,
         CertificateHandling::Full,
         ExpectSuccess()},
        {"plain handling still verifies",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         CAFileChoice::TestCA,
         CertificateHandling::Plain,
         ExpectSuccess()},
        {"certificate for another host name",
         {"other.test"},
         {},
         "https",
         "localhost",
         CAFileChoice::TestCA,
         CertificateHandling::Full,
         ExpectThrow<Http_err_SSL3>()},
        {"certificate for another address",
         {},
         {"127.0.0.2"},
         "https",
         "127.0.0.1",
         CAFileChoice::TestCA,
         CertificateHandling::Full,
         ExpectThrow<Http_err_SSL3>()},
        {"no CA file trusts nobody",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         CAFileChoice::None,
         CertificateHandling::Full,
         ExpectThrow<Http_err_SSL3>()},
        {"CA file that cannot be read",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         CAFileChoice::Missing,
         CertificateHandling::Full,
         ExpectThrow<Http_err_SSL1>()},
        {"no CA file, plain handling",
         {},
         {"127.0.0.1"},
         "https",
         "127.0.0.1",
         CAFileChoice::None,
         CertificateHandling::Plain,
         ExpectThrow<Http_err_SSL3>()},
    };
    // Shared by all rows so that its cache works: the nine rows need only four server
    // certificates, and six of them use the one for 127.0.0.1.
    TlsFixture tls;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::LoopbackContentServer server(tls.Identity(row.dnsNames, row.ipAddresses));
        server.ServeBytes("/f", "secret");
        // Set again in each row, because the choice of the previous row would otherwise still
        // apply.
        SetSocketClientCAFile(row.caFile == CAFileChoice::TestCA    ? tls.CAFile()
                              : row.caFile == CAFileChoice::Missing ? tls.CAFile() + ".missing"
                                                                    : "");
        RecordingHttpHandler handler(
            row.scheme + "://" + row.host + ":" + std::to_string(server.Port()) + "/f", "");
        row.check([&] { Fetch(handler, kTimeout, row.handling); });
        // A row that throws in TLS setup or in the handshake never records a status of 200, so its
        // body must have stayed empty.
        EXPECT_EQ(handler.body, handler.StatusCode() == 200 ? "secret" : "");
    }
}

TEST_F(SocketClientTest, SendsTheHostNameAsSNI) {
    struct Case {
        const char* name;
        std::string host;
        std::string serverName;
    };
    const Case cases[] = {
        {"host name", "localhost", "localhost"},
        {"IP address, which SNI cannot carry", "127.0.0.1", ""},
    };
    TlsFixture tls;
    SetSocketClientCAFile(tls.CAFile());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The certificate covers both the name and the address, so verification succeeds in both
        // rows and the only difference left is the server name sent.
        ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}},
                                  ScriptedTransport::TLS,
                                  tls.Identity({"localhost"}, {"127.0.0.1"}));
        RecordingHttpHandler handler(
            "https://" + row.host + ":" + std::to_string(server.Port()) + "/f", "");
        Fetch(handler);
        EXPECT_EQ(handler.body, "ok");
        // Comparing the whole list also checks that exactly one name entry was recorded, so the
        // fetch made a single handshake.
        EXPECT_EQ(server.ServerNames(), std::vector<std::string>{row.serverName});
    }
}

TEST_F(SocketClientTest, RefusesAHandshakeTheServerAborts) {
    TlsFixture tls;
    SetSocketClientCAFile(tls.CAFile());
    // The scripted reply is never sent, since the exchange ends during the handshake.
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
    // The URL below still says http, so this flag is the only reason the client speaks TLS. Its
    // explicit port keeps the default port of 80 out of play.
    settings_.clientCredentials.forceTLS = true;
    RecordingHttpHandler handler(Local(server.Port(), "/f"), "");
    Fetch(handler);
    EXPECT_EQ(handler.body, "secret");
}

}  // namespace
