/*
 * Tests the Digest check at two levels. The first test feeds a known right answer and altered
 * copies of it straight to the judging function; the second sends requests through a loopback
 * server to see the challenge, then the protected body. Both use the same published example, so
 * the expected hash does not come from the code under test.
 */
#include "testing/digest_auth_route.h"

#include <gtest/gtest.h>

#include "testing/loopback_content_server.h"
#include "testing/loopback_test_client.h"

namespace testing_support {
namespace {

// RFC 2617's worked example, whose answer the RFC prints.
DigestProtection RfcExample() {
    // The algorithm must stay empty: the example answer names none, and the check would refuse it
    // if "MD5" were expected here.
    return {.realm = "testrealm@host.com",
            .nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093",
            .opaque = "5ccc069c403ebaf9f0171e9517f40e41",
            .qop = "auth",
            .algorithm = "",
            .user = "Mufasa",
            .password = "Circle Of Life"};
}

// Most values are quoted, but qop and nc are not, so parsing this answer goes through both
// branches of the parameter reader.
constexpr std::string_view kRfcAnswer =
    "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", qop=auth, "
    "nc=00000001, cnonce=\"0a4f113b\", response=\"6629fae49393a05397450978507c4ef1\", "
    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string copy(text);
    // Changes the first occurrence only. If the text to replace is absent, find gives npos and
    // replace throws std::out_of_range, so a mistyped row fails instead of testing the unchanged
    // answer.
    copy.replace(copy.find(from), from.size(), to);
    return copy;
}

TEST(DigestAuthRouteTest, JudgesAnswersByTheFormulas) {
    struct Case {
        const char* name;
        std::string authorization;
        std::string_view method;
        bool right;
    };
    // The refusals happen at different stages. The other method and the wrong response pass the
    // field comparison and fail only at the final hash. In the unterminated row the quote runs on
    // to the next one, making the username "Mufasa, realm=", so it is the field comparison that
    // refuses it.
    const Case cases[] = {
        {"the RFC's answer", std::string(kRfcAnswer), "GET", true},
        {"another method", std::string(kRfcAnswer), "POST", false},
        {"a wrong response", Replaced(kRfcAnswer, "6629fae4", "6629fae5"), "GET", false},
        {"another uri", Replaced(kRfcAnswer, "/dir/index.html", "/dir/other.html"), "GET", false},
        {"another user", Replaced(kRfcAnswer, "Mufasa", "Simba"), "GET", false},
        {"a short nonce count", Replaced(kRfcAnswer, "nc=00000001", "nc=1"), "GET", false},
        {"no cnonce", Replaced(kRfcAnswer, "cnonce=\"0a4f113b\", ", ""), "GET", false},
        {"another scheme", Replaced(kRfcAnswer, "Digest", "Basic"), "GET", false},
        {"an unterminated quote", Replaced(kRfcAnswer, "\"Mufasa\"", "\"Mufasa"), "GET", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(testing_internal::IsRightDigestAnswer(row.authorization, row.method,
                                                        "/dir/index.html", RfcExample()),
                  row.right);
    }
}

TEST(DigestAuthRouteTest, ChallengesUntilAnsweredThenServesTheBody) {
    LoopbackContentServer server;
    server.ServeDigestProtected("/dir/index.html", RfcExample(), "secret body");
    LoopbackTestClient client(server.Port());

    client.Send("GET /dir/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const ClientResponse challenged = client.ReadResponse();
    EXPECT_EQ(challenged.status, 401u);
    // The full text is compared, so the order of the parameters counts too; no algorithm appears
    // because the example's is empty.
    EXPECT_EQ(FindField(challenged.headers, "WWW-Authenticate"),
              "Digest realm=\"testrealm@host.com\", qop=\"auth\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
              "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");

    // The target now has a query while the answer's uri has none. It is accepted because the route
    // drops the query before comparing and hashing the path.
    client.Send("GET /dir/index.html?q=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
                std::string(kRfcAnswer) + "\r\n\r\n");
    const ClientResponse served = client.ReadResponse();
    EXPECT_EQ(served.status, 200u);
    EXPECT_EQ(served.body, "secret body");
}

}  // namespace
}  // namespace testing_support
