// The answers against the loopback servers' own judges: a Digest route that checks the
// answer by the RFC's formulas, and a proxy that knows only NTLM.
#include <gtest/gtest.h>

#include <chrono>

#include "crypto/startup/crypto_startup.h"
#include "net/auth/challenge_answer.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_test_client.h"
#include "testing/ntlm_only_proxy.h"

namespace {

using testing_support::ClientResponse;
using testing_support::FindField;
using testing_support::LoopbackTestClient;

class ChallengeExchangeTest : public ::testing::Test {
protected:
    // The Digest answers and the server's check of them both need the crypto setup.
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
};

// Sends one request and reads its response before returning, so that requests and responses stay
// in step on the client. An empty authorization leaves the field out, which is how the first,
// unanswered request is made.
ClientResponse Get(LoopbackTestClient& client, std::string_view target,
                   std::string_view authorizationField, std::string_view authorization) {
    std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!authorization.empty()) {
        request += std::string(authorizationField) + ": " + std::string(authorization) + "\r\n";
    }
    client.Send(request + "\r\n");
    return client.ReadResponse();
}

TEST_F(ChallengeExchangeTest, DigestAnswersAreAcceptedForEveryVariantAndRequestAfterRequest) {
    struct Case {
        std::string qop;
        std::string algorithm;
    };
    // The rows cover the different formulas: a qop brings the count and client nonce into the
    // response hash, MD5-sess also mixes nonce and client nonce into the first hash, and the last
    // row uses the short form with neither. The user contains a blank and the password a colon, so
    // both must pass through unchanged.
    const Case cases[] = {{"auth", ""}, {"auth", "MD5"}, {"auth", "MD5-sess"}, {"", ""}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.qop + "/" + row.algorithm);
        testing_support::LoopbackContentServer server;
        server.ServeDigestProtected(
            "/guarded.bin",
            {.qop = row.qop, .algorithm = row.algorithm, .user = "svc user", .password = "pa:ss"},
            "payload");
        LoopbackTestClient client(server.Port());
        const AuthenticationCredentials credentials{.serverUser = "svc user",
                                                    .serverPassword = "pa:ss"};
        SecurityPackageSession session;
        // Each request is challenged afresh and answered with the next nonce count.
        for (int request = 0; request < 2; ++request) {
            const ClientResponse challenged = Get(client, "/guarded.bin?part=1", "", "");
            ASSERT_EQ(challenged.status, 401u);
            // The field value comes without its line end, which the challenge input expects, so it
            // is added. The named string also keeps the text alive for the view in the input.
            const std::string challenge =
                FindField(challenged.headers, "WWW-Authenticate").value() + "\r\n";
            const ChallengeAnswer answer = AnswerChallenge(
                {"GET", challenge, "/guarded.bin?part=1", ChallengeStatus::Unauthorized401,
                 ChallengeAttempt::First, "127.0.0.1"},
                credentials, session);
            ASSERT_NE(answer.authorization, "");
            const ClientResponse served =
                Get(client, "/guarded.bin?part=1", "Authorization", answer.authorization);
            // Acceptance also shows that the server takes a uri of the path alone, although the
            // request line carries the query.
            EXPECT_EQ(served.status, 200u) << answer.authorization;
            EXPECT_EQ(served.body, "payload");
        }
    }
}

TEST_F(ChallengeExchangeTest, NtlmOnlyProxyEndsTheRequestInsteadOfLooping) {
    testing_support::NtlmOnlyProxy proxy;
    LoopbackTestClient client(proxy.Port());
    // The settings outlive the loop, so each round continues the same package session; a new one
    // per round would never reach its bound on legs.
    HttpConnectionSettings settings;
    settings.proxyUser = AutoUString<UTF8>(std::string_view("user"));
    settings.proxyPassword = AutoUString<UTF8>(std::string_view("password"));
    settings.proxyDomain = AutoUString<UTF8>(std::string_view("DOMAIN"));

    // What the socket client does with a 407: answer and resend while there is an answer.
    const auto start = std::chrono::steady_clock::now();
    // Empty at first, so the opening request carries no authorization.
    std::string answer;
    int requests = 0;
    do {
        ++requests;
        const ClientResponse response =
            Get(client, "http://127.0.0.1:9/file.bin", "Proxy-Authorization", answer);
        ASSERT_EQ(response.status, 407u);
        const std::string challenge =
            FindField(response.headers, "Proxy-Authenticate").value() + "\r\n";
        // The attempt is given as First in each round; this makes no difference here, since only
        // Basic and Digest look at it.
        answer = AnswerChallenge(
            {"GET", challenge, "/file.bin", ChallengeStatus::ProxyAuthenticationRequired407,
             ChallengeAttempt::First, "127.0.0.1"},
            settings);
    } while (!answer.empty() && requests <= 10 * kMaxSecurityLegs);
    // The loop's own limit of ten times the leg bound only stops a runaway test. If it were hit,
    // the answer would still be non-empty and this check would fail.
    EXPECT_EQ(answer, "");
    EXPECT_LE(requests, kMaxSecurityLegs);
    // A time limit also catches rounds that are few but slow.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
