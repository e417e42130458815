/*
 * Runs the requester against a loopback HTTPS server whose certificate comes from a test authority
 * made for the fixture. Because only caFile_ names that authority, a successful exchange proves
 * which set of options was in force. The server records the requests it gets, and the tests read
 * headers, connection and attempt count from that record.
 */
#include "history/httpsettings/owned_sender_http_requester.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "data/readers/data_readers.h"
#include "net/http/http_header_map.h"
#include "net/http/unexpected_http_response.h"
#include "net/requester/https_fallback.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::LoopbackContentServer;

// An HTTPS server for 127.0.0.1 whose test CA only the file caFile_ names, so that an
// exchange verifies only under options that carry that file.
class SecureServerTest : public ::testing::Test {
protected:
    SecureServerTest() {
        InitializeCrypto(CryptoMode::Normal);
        testing_support::WriteCertificatePEMFile(caFile_.GetText(), authority_.certificate.get());
    }

    // The exchange holds pointers to the fixture's members and to the given options, so those
    // options must live until the request is done. Its responses all go to the same receiver.
    HTTPExchange Exchange(std::string path, const HTTPRequestOptions& options) {
        return HTTPExchange{.method = "GET",
                            .url = server_.Url(path),
                            .response = &response_,
                            .body = &GetEmptyDataReader(),
                            .bodyLength = 0,
                            .headers = &headers_,
                            .options = &options};
    }

    // Members are built in declaration order and depend on it: the CA path needs the folder, the
    // identity is issued by the authority, and the server needs the identity's certificate and
    // key.
    testing_support::ScratchDirectory folder_;
    testing_support::TestCertificate authority_ =
        testing_support::MakeTestAuthority({.commonName = "Ferrio Test CA"});
    testing_support::TestCertificate identity_ = testing_support::IssueTestCertificate(
        authority_, {.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}});
    FileLocation caFile_{folder_.Join("ca.pem")};
    LoopbackContentServer server_{{testing_support::CertificatePEM(identity_.certificate.get()),
                                   testing_support::PrivateKeyPEM(identity_.key.get())}};
    // Collects the bytes of successive exchanges without clearing them, so two downloads of
    // "content" read "contentcontent".
    testing_support::RecordingReceiver body_;
    HTTP200ResponseReceiver response_{body_};
    HTTPHeaderMap headers_;
};

TEST_F(SecureServerTest, ExchangesUseTheRequestersOwnCopyOfTheOptions) {
    server_.ServeBytes("/site", "content");
    // On the heap so that it can be destroyed before the first exchange; a requester that kept a
    // reference would then read freed memory.
    auto source = std::make_unique<HTTPRequestOptions>();
    source->userAgent = "own agent";
    source->caFile = caFile_;
    source->throttle.bytesPerSecond = 51200;
    OwnedSenderHTTPRequester requester(*source);
    source.reset();

    // Without the CA file the passed-in options could not verify the server.
    HTTPRequestOptions passedIn;
    // Each value differs from the requester's own, so the recorded headers show which options were
    // used: 51200 against 7 for the throttle.
    passedIn.userAgent = "passed-in agent";
    passedIn.throttle.bytesPerSecond = 7;
    requester.Request(Exchange("/site", passedIn));
    requester.Request(Exchange("/site", passedIn));

    EXPECT_EQ(body_.bytes, "contentcontent");
    ASSERT_TRUE(requester.GetOptions().caFile.has_value());
    EXPECT_EQ(requester.GetOptions().caFile->GetText(), caFile_.GetText());
    const auto requests = server_.Requests();
    // Must hold before the two requests are indexed below.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(testing_support::FindField(request.headers, "User-Agent"), "own agent");
        EXPECT_EQ(testing_support::FindField(request.headers, "x-cvn-download-bytespersecond"),
                  "51200");
    }
    EXPECT_EQ(requests[0].connection, requests[1].connection) << "the sender keeps its connection";
}

TEST_F(SecureServerTest, PreferredHTTPSOnAnHTTPSURLIsASingleAttempt) {
    server_.ServeBytes("/missing", "gone", {.status = 404});
    HTTPRequestOptions options;
    options.caFile = caFile_;
    // The URL is already HTTPS, so the preference leaves no second address to try after the 404.
    options.httpsMode = HTTPSMode::Preferred;
    OwnedSenderHTTPRequester requester(options);
    EXPECT_THROW(RequestWithHTTPSFallback(requester, Exchange("/missing", options)),
                 UnexpectedHTTPResponse);
    // A repeated attempt would show up here as a second recorded request.
    EXPECT_EQ(server_.Requests().size(), 1u);
}

}  // namespace
