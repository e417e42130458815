/*
 * Exercises the sender over real loopback connections and compares what the server recorded with
 * what was asked, and what the response recorder kept with what was served. Exchange in the base
 * fixture plays the part of a caller and goes through the full order of calls, while tests that
 * expect an early refusal use a sender directly. The TLS fixture builds on the same helpers and
 * adds a certificate authority created for the test, whose certificate is written to a scratch
 * file.
 */
#include "net/moniker/urlmon_request_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "data/pipeline/data_appenders.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "net/moniker/urlmon_error.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::LoopbackContentServer;
using testing_support::RecordedRequest;
using testing_support::ResponseOptions;

// Keeps the status, the header fields as "name: value" lines and the whole body.
class ResponseRecorder : public HTTPResponseReceiver {
public:
    void ReceiveStatus(std::int32_t code, std::string_view reason) override {
        status = std::to_string(code) + " " + std::string(reason);
    }
    DataReceiver& StartHeader(std::string_view name) override {
        // Copied, because the view need not stay valid until EndHeader uses the name.
        name_ = name;
        return valueReceiver_;
    }
    void EndHeader() override { fields += name_ + ": " + value_ + "\n"; }
    DataReceiver& StartBody() override { return body; }
    void Finish() override { finished = true; }

    // Needed between exchanges that share the recorder: fields are appended, and a status or body
    // left from the previous response could hide that a new one never came.
    void Clear() {
        status.clear();
        fields.clear();
        body = {};
        finished = false;
    }

    std::string status;
    std::string fields;
    testing_support::RecordingReceiver body;
    bool finished = false;

private:
    std::string name_;
    std::string value_;
    StringReceiver valueReceiver_{value_};
};

// Stops once the given number of checks has passed.
class CountingInterruptor : public Interruptor {
public:
    explicit CountingInterruptor(int stopAt) : stopAt_(stopAt) {}
    void CheckInterrupt() override {
        // The count goes up before the comparison, so with a stop at 20 nineteen checks pass and
        // the twentieth throws.
        if (++checks_ >= stopAt_) throw StopRequest();
    }

private:
    int stopAt_;
    int checks_ = 0;
};

// Holds one server, one set of options and one recorder for a test. The sender refers to options_
// rather than copying it, so a test changes the options first and then calls Exchange. GoogleTest
// builds a new fixture for each test, so such changes do not reach the next one.
class URLMonRequestSenderTest : public ::testing::Test {
protected:
    // One exchange: request line, the header pairs, the body, Finish.
    void Exchange(std::string_view method, const std::string& url,
                  const std::vector<std::pair<std::string, std::string>>& headers = {},
                  std::string_view body = {}) {
        URLMonRequestSender sender(response_, options_);
        sender.StartRequest(method, url);
        for (const auto& [name, value] : headers) {
            DataReceiver& receiver = sender.StartHeader(name);
            receiver.Start();
            receiver.Receive(value.data(), value.data() + value.size());
            receiver.Finish();
            sender.EndHeader();
        }
        // Called for every method, also with an empty body. The sender decides whether the bytes
        // are kept, which is what lets a test offer a body to GET.
        DataReceiver& bodyReceiver = sender.StartBody(body.size());
        bodyReceiver.Start();
        bodyReceiver.Receive(body.data(), body.data() + body.size());
        bodyReceiver.Finish();
        sender.Finish();
    }

    RecordedRequest OnlyRequest() {
        const std::vector<RecordedRequest> requests = server_.Requests();
        EXPECT_EQ(requests.size(), 1u);
        // EXPECT_EQ records a failure but lets the function go on, so the empty list needs its own
        // result: back() on an empty vector is undefined.
        return requests.empty() ? RecordedRequest() : requests.back();
    }

    LoopbackContentServer server_;
    HTTPRequestOptions options_;
    ResponseRecorder response_;
};

TEST_F(URLMonRequestSenderTest, RefusesURLsItCannotFetch) {
    struct Case {
        std::string url;
        std::string_view expectedMessage;
    };
    // Both bad ports lie above 65535. The larger one is 2^32 + 81, which would pass as port 81 if
    // it were cut to 32 bits.
    const Case cases[] = {
        {"127.0.0.1/file", "The URL has no protocol"},
        {"/file", "The URL has no protocol"},
        {"file:///etc/passwd", "The only supported protocols are http, https, and ftp"},
        {"gopher://127.0.0.1/x", "The only supported protocols are http, https, and ftp"},
        {"http://127.0.0.1:70000/file", "Invalid URLMon URL"},
        {"http://127.0.0.1:4294967377/file", "Invalid URLMon URL"},
        {"http://127.0.0.1/a b", "Invalid URLMon URL"},
        {"http://", "Invalid URLMon URL"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        URLMonRequestSender sender(response_, options_);
        try {
            sender.StartRequest("GET", row.url);
            // Reached only when StartRequest did not throw. The catch takes the common base class,
            // so the message text is what tells the three refusals apart.
            ADD_FAILURE() << "accepted";
        } catch (const URLMonError& error) {
            EXPECT_EQ(error.GetMessageText(), row.expectedMessage);
        }
    }
    // Schemes are accepted in any letter case, and 65535 is the highest port that passes.
    for (std::string_view accepted :
         {"HTTPS://127.0.0.1/x", "Ftp://127.0.0.1/x", "http://127.0.0.1:65535/x"}) {
        SCOPED_TRACE(accepted);
        URLMonRequestSender sender(response_, options_);
        // Finish is not called, so no connection to these addresses is tried.
        EXPECT_NO_THROW(sender.StartRequest("GET", accepted));
    }
}

// Two fields with the lower-case prefix must vanish, while the upper-case one must arrive because
// the match is case-sensitive. "x-cvn-download-bytespersecond" shares only "x-cvn-d" with the
// prefix and is sent too.
TEST_F(URLMonRequestSenderTest, SendsHeadersButNotTheDynamicThrottlingOnes) {
    server_.ServeEcho("/echo");
    options_.userAgent = "Ferrio-Test/1";
    Exchange("GET", server_.Url("/echo?q=1"),
             {{"x-cvn-dynamic-enabled", "1"},
              {"x-cvn-dynamic-percentage", "50"},
              {"x-cvn-download-bytespersecond", "1000"},
              {"X-CVN-DYNAMIC-Other", "kept, case differs"},
              {"X-Injected", "a\r\nEvil: 1"}});
    const RecordedRequest request = OnlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/echo?q=1");
    EXPECT_EQ(testing_support::FindField(request.headers, "User-Agent"), "Ferrio-Test/1");
    EXPECT_EQ(testing_support::FindField(request.headers, "x-cvn-download-bytespersecond"), "1000");
    EXPECT_EQ(testing_support::FindField(request.headers, "X-CVN-DYNAMIC-Other"),
              "kept, case differs");
    // The CR and the LF each became a blank, so the rest stays part of this value instead of
    // forming a field named "Evil", which the loop below confirms.
    EXPECT_EQ(testing_support::FindField(request.headers, "X-Injected"), "a  Evil: 1");
    for (std::string_view absent : {"x-cvn-dynamic-enabled", "x-cvn-dynamic-percentage", "Evil"}) {
        EXPECT_FALSE(testing_support::FindField(request.headers, absent)) << absent;
    }
    EXPECT_EQ(response_.status, "200 OK");
    EXPECT_TRUE(response_.finished);
}

TEST_F(URLMonRequestSenderTest, SendsABodyOnlyWithPost) {
    server_.ServeEcho("/echo");
    struct Case {
        std::string_view method;
        std::string_view body;
        std::string_view expectedBody;
    };
    const Case cases[] = {
        {"POST", "name=value&x=1", "name=value&x=1"},
        {"GET", "dropped", ""},
        {"POST", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.method) + " " + std::string(row.body));
        Exchange(row.method, server_.Url("/echo"), {}, row.body);
        // The server's list grows from row to row, so the last entry belongs to the exchange just
        // made.
        const RecordedRequest request = server_.Requests().back();
        EXPECT_EQ(request.method, row.method);
        EXPECT_EQ(request.body, row.expectedBody);
    }
    URLMonRequestSender sender(response_, options_);
    sender.StartRequest("POST", server_.Url("/echo"));
    // 2^32 is the smallest length refused. The exception comes from StartBody itself, so a caller
    // learns of it before writing a byte of the body.
    EXPECT_THROW(static_cast<void>(sender.StartBody(std::uint64_t{1} << 32)), URLMonPostDataTooBig);
}

TEST_F(URLMonRequestSenderTest, DeliversStatusFieldsAndTheWholeBody) {
    const std::string body = testing_support::GeneratedBytes(0, 300'000);
    server_.ServeBytes("/file", body, {.extraHeaders = {{"X-Served", "yes"}}});
    server_.ServeRedirect("/moved", "/file");
    // "/moved" redirects to "/file", so both paths must end in the same status, fields and body.
    for (std::string_view path : {"/file", "/moved"}) {
        SCOPED_TRACE(path);
        response_.Clear();
        Exchange("GET", server_.Url(std::string(path)));
        EXPECT_EQ(response_.status, "200 OK");
        EXPECT_NE(response_.fields.find("x-served: yes\n"), std::string::npos) << response_.fields;
        // The redirect answer carries the location field; its absence shows that only the final
        // response reaches the receiver.
        EXPECT_EQ(response_.fields.find("location"), std::string::npos) << response_.fields;
        EXPECT_EQ(response_.body.bytes, body);
        // The body receiver has to be started before the first bytes arrive and finished after the
        // last.
        EXPECT_EQ(response_.body.events.substr(0, 2), "S ");
        EXPECT_EQ(response_.body.events.back(), 'F');
        EXPECT_TRUE(response_.finished);
    }
}

TEST_F(URLMonRequestSenderTest, ReceiverAndInterruptorExceptionsComeOutOfFinish) {
    server_.ServeBytes("/missing-body", "not here", {.status = 404});
    server_.ServeStall("/stall", 1'000'000, 1000);
    testing_support::RecordingReceiver sink;
    // This receiver accepts only status 200, so the 404 makes it throw while the transfer is
    // running. The exception must come out of Finish with its type and status code intact.
    HTTP200ResponseReceiver only200(sink);
    try {
        URLMonRequestSender sender(only200, options_);
        sender.StartRequest("GET", server_.Url("/missing-body"));
        // A GET may go straight to Finish, without headers or a StartBody call.
        sender.Finish();
        ADD_FAILURE() << "no exception";
    } catch (const UnexpectedHTTPResponse& error) {
        EXPECT_EQ(error.GetStatusCode(), 404);
    }
    // The text served with the 404 must not have reached the sink.
    EXPECT_EQ(sink.bytes, "");

    CountingInterruptor interruptor(20);
    // The options hold only a pointer, so the interruptor has to live until the exchange below has
    // ended.
    options_.interruptor = &interruptor;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Exchange("GET", server_.Url("/stall")), StopRequest);
    // The interruptor ended the stall, not the inactivity limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::microseconds(options_.inactivityLimitMicroseconds));
}

// The sender passes credentials on only when both texts are filled. With one missing, or with a
// wrong password, the server's 401 is delivered as an ordinary response and not thrown as an
// error.
TEST_F(URLMonRequestSenderTest, AnswersAuthenticationOnlyWithBothMonikerTexts) {
    server_.ServeDigestProtected("/guarded", {.user = "mon", .password = "secret"}, "inside");
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string_view expectedStatus;
    };
    const Case cases[] = {
        {"both texts", "mon", "secret", "200 OK"},
        {"no password", "mon", "", "401 Unauthorized"},
        {"wrong password", "mon", "guess", "401 Unauthorized"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        options_.credentials.monikerUserName = row.user;
        options_.credentials.monikerPassword = row.password;
        // Keeps the status of one row from being taken for that of the next.
        response_.Clear();
        Exchange("GET", server_.Url("/guarded"));
        EXPECT_EQ(response_.status, row.expectedStatus);
    }
    // Looks at the last row alone, since the recorder was cleared before it: the body of a refusal
    // is delivered as well.
    EXPECT_EQ(response_.body.bytes, "401 Unauthorized");
}

TEST_F(URLMonRequestSenderTest, ResponseHeadIsBounded) {
    testing_support::HeaderFields many;
    // The 80 values of 1000 characters make a head of more than 80'000 bytes, while the body is a
    // single byte, so only the head can be what is too big.
    for (int i = 0; i < 80; ++i)
        many.push_back({"X-Filler-" + std::to_string(i), std::string(1000, 'f')});
    server_.ServeBytes("/fat-head", "x", {.extraHeaders = many});
    EXPECT_THROW(Exchange("GET", server_.Url("/fat-head")), URLMonResponseHeadTooBig);
    // The head is refused before its status line is handed on, so the receiver sees nothing of the
    // response.
    EXPECT_EQ(response_.status, "");
}

// TLS: the server is verified against the CA file and for the host name; any problem
// ends the exchange before a byte reaches the receiver.
class URLMonTlsTest : public URLMonRequestSenderTest {
protected:
    URLMonTlsTest()
        : authority_(testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"})),
          caFile_(scratch_.Join("ca.pem")) {
        // Only the certificate is written, as a client needs no private key to verify a server.
        testing_support::WriteCertificatePEMFile(caFile_, authority_.certificate.get());
    }

    // Issues a server certificate signed by the given authority and returns it with its key as
    // PEM. The common name is the same for each one, so a row varies only the issuer and the
    // listed addresses and names.
    testing_support::TlsIdentity IdentityFor(const testing_support::TestCertificate& issuer,
                                             std::vector<std::string> ipAddresses,
                                             std::vector<std::string> dnsNames = {}) {
        const testing_support::TestCertificate server = testing_support::IssueTestCertificate(
            issuer, {.commonName = "server", .dnsNames = dnsNames, .ipAddresses = ipAddresses});
        return {testing_support::CertificatePEM(server.certificate.get()),
                testing_support::PrivateKeyPEM(server.key.get())};
    }

    // Must stay declared before caFile_: members are initialised in this order, and the path of
    // the file is built from the directory.
    testing_support::ScratchDirectory scratch_;
    testing_support::TestCertificate authority_;
    std::string caFile_;
};

TEST_F(URLMonTlsTest, AbortsOnAnyCertificateProblem) {
    // A second authority made the same way but never written to the CA file, so a certificate it
    // issued has the right address and still an unknown issuer.
    const testing_support::TestCertificate stranger =
        testing_support::MakeTestAuthority({.commonName = "Stranger CA"});
    struct Case {
        const char* name;
        testing_support::TlsIdentity identity;
        bool trustCA;
        CURLcode expected;  // CURLE_OK: the exchange succeeds
    };
    const Case cases[] = {
        {"trusted, right address", IdentityFor(authority_, {"127.0.0.1"}), true, CURLE_OK},
        {"certificate for another host", IdentityFor(authority_, {"127.0.0.2"}, {"other.example"}),
         true, CURLE_PEER_FAILED_VERIFICATION},
        {"issued by an unknown CA", IdentityFor(stranger, {"127.0.0.1"}), true,
         CURLE_PEER_FAILED_VERIFICATION},
        {"no CA file: the system bundle does not know the test CA",
         IdentityFor(authority_, {"127.0.0.1"}), false, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The identity is given to the server when it is built, so each row needs a server of its
        // own.
        LoopbackContentServer secure(row.identity);
        secure.ServeBytes("/file", "secret");
        // Cleared first, so that the row without a CA file does not inherit the one set for the
        // row before.
        options_.caFile.reset();
        if (row.trustCA) options_.caFile = FileLocation(caFile_);
        response_.Clear();
        try {
            Exchange("GET", secure.Url("/file"));
            // In a row that expects a failure, getting here is the error: the expected code
            // differs from CURLE_OK and the check reports it.
            EXPECT_EQ(row.expected, CURLE_OK);
            EXPECT_EQ(response_.body.bytes, "secret");
        } catch (const curl::Error& error) {
            EXPECT_EQ(error.GetEasyCode(), row.expected) << error.GetMessageText();
            // Verification takes place in the TLS handshake, before any HTTP is exchanged, so
            // neither a status nor body bytes may have arrived.
            EXPECT_EQ(response_.status, "");
            EXPECT_EQ(response_.body.bytes, "");
        }
    }
}

}  // namespace
