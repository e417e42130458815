/*
 * Drives the proxy over real loopback connections and checks both what the client receives and
 * what the proxy recorded. One test keeps a connection through several requests, the other has it
 * closed after one.
 */
#include "testing/ntlm_only_proxy.h"

#include <gtest/gtest.h>

#include "testing/loopback_test_client.h"

namespace testing_support {
namespace {

// Sends three requests on one client: no credentials, an NTLM message and a Basic one. Only the
// second may get the token, so the third also shows that the proxy does not remember the leg
// before it.
TEST(NtlmOnlyProxyTest, ChallengesEveryLegAndNeverLetsThrough) {
    NtlmOnlyProxy proxy;
    LoopbackTestClient client(proxy.Port());
    struct Leg {
        std::string_view authorization;  // empty: none
        std::string expectedChallenge;
    };
    const Leg legs[] = {
        {"", "NTLM"},
        {"NTLM TlRMTVNTUAABAAAA", "NTLM " + std::string(kNtlmProxyChallengeToken)},
        {"Basic dXNlcjpwYXNz", "NTLM"},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.authorization);
        std::string request = "GET http://127.0.0.1:9/file HTTP/1.1\r\nHost: 127.0.0.1:9\r\n";
        if (!leg.authorization.empty()) {
            request += "Proxy-Authorization: " + std::string(leg.authorization) + "\r\n";
        }
        client.Send(request + "\r\n");
        const ClientResponse response = client.ReadResponse();
        EXPECT_EQ(response.status, 407u);
        EXPECT_EQ(FindField(response.headers, "Proxy-Authenticate"), leg.expectedChallenge);
    }
    const std::vector<RecordedRequest> seen = proxy.Requests();
    ASSERT_EQ(seen.size(), std::size(legs));
    // Equal connection numbers on the first and last request show that the 407s left the
    // connection open.
    EXPECT_EQ(seen[0].connection, seen[2].connection);
}

TEST(NtlmOnlyProxyTest, ClosesWhenTheClientAsksTo) {
    NtlmOnlyProxy proxy;
    LoopbackTestClient client(proxy.Port());
    // HTTP/1.0 without a keep-alive header means close after the answer, so ReadUntilClose can
    // come to its end.
    client.Send("CONNECT 127.0.0.1:443 HTTP/1.0\r\n\r\n");
    const std::string answer = client.ReadUntilClose();
    EXPECT_EQ(answer.rfind("HTTP/1.1 407 Proxy Authentication Required\r\n", 0), 0u);
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
