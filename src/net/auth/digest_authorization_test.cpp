/*
 * Compares whole Digest answers, built from one fixed challenge and a fixed client nonce, with
 * literal texts, so that field order, quoting and the response digest are checked at once.
 * ExampleRequest supplies the challenge, and the table test replaces single fields of it. The
 * nonce count lives in the DigestClientNonce and not in the request, so earlier answers from the
 * same object decide nc and, with it, the response. The process-wide nonce is random, so its test
 * looks only at form and identity.
 */
#include "net/auth/digest_authorization.h"

#include <gtest/gtest.h>

#include "crypto/startup/crypto_startup.h"

namespace {

// The challenge, credentials and client nonce of RFC 2617's worked example.
constexpr std::string_view kNonce = "\"dcd98b7102dd2f0e8b11d0f600bfb0c093\"";
constexpr std::string_view kOpaque = "\"5ccc069c403ebaf9f0171e9517f40e41\"";
constexpr std::string_view kClientNonce = "0a4f113b";
constexpr std::string_view kAnswerHead =
    "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", uri=\"/dir/index.html\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\"";

// The fields are views of string literals, which live as long as the program, so the returned
// request stays valid. The algorithm is left empty, and the expected answers then carry no
// algorithm field.
DigestRequest ExampleRequest() {
    DigestRequest request;
    request.method = "GET";
    request.target = "/dir/index.html";
    request.realm = "\"testrealm@host.com\"";
    request.nonce = kNonce;
    request.qop = "\"auth\"";
    request.opaque = kOpaque;
    request.user = "Mufasa";
    request.password = "Circle Of Life";
    return request;
}

class DigestAuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    // Each test gets a fresh fixture, so the count starts at 0 and the first answer carries
    // nc=00000001 whatever ran before.
    DigestClientNonce clientNonce_{std::string(kClientNonce)};
};

TEST_F(DigestAuthorizationTest, AnswersTheWorkedExampleWithItsPublishedResponse) {
    // The response value is the one RFC 2617 prints for this exchange.
    EXPECT_EQ(MakeDigestAuthorization(ExampleRequest(), clientNonce_),
              std::string(kAnswerHead) +
                  ", qop=\"auth\", nc=00000001, cnonce=\"0a4f113b\", "
                  "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
                  "response=\"6629fae49393a05397450978507c4ef1\"");
}

TEST_F(DigestAuthorizationTest, NonceCountGoesUpWithEveryAnswer) {
    EXPECT_NE(MakeDigestAuthorization(ExampleRequest(), clientNonce_).find("nc=00000001,"),
              std::string::npos);
    // Request and cnonce are unchanged, but with a qop the count is hashed too, so the response
    // must differ from the first answer's 6629... value.
    const std::string second = MakeDigestAuthorization(ExampleRequest(), clientNonce_);
    EXPECT_NE(second.find("nc=00000002,"), std::string::npos);
    EXPECT_NE(second.find("response=\"15b6bb427e3fecd23a43cb702ce447d5\""), std::string::npos);
}

// Equal digests in different rows are deliberate. The query row repeats 670f... from the first row
// because "?a=b" is gone before hashing, and the line-end row repeats the worked example's 6629...
// because the shortened "auth" is what gets hashed as well as printed. An empty opaque leaves the
// field out.
TEST_F(DigestAuthorizationTest, VariantsOfTheChallenge) {
    struct Case {
        const char* name;
        std::string_view qop;
        std::string_view algorithm;
        std::string_view opaque;
        std::string_view target;
        std::string_view expectedTail;  // what follows the nonce
    };
    // Responses worked out with an independent MD5 over the RFC's HA1/HA2 formulas.
    const Case cases[] = {
        {"no qop: the short response, no nc or cnonce", "", "", "", "/dir/index.html",
         ", response=\"670fd8c2df070c60b045671b8b24ff02\""},
        {"MD5-sess folds nonce and cnonce into HA1", "auth", "MD5-sess", "", "/dir/index.html",
         ", qop=\"auth\", nc=00000001, cnonce=\"0a4f113b\", algorithm=\"MD5-sess\", "
         "response=\"8e3825c57e897f5a0dec6c2d4e5059d0\""},
        {"auth-int digests the empty body into HA2", "\"auth-int\"", "", "", "/dir/index.html",
         ", qop=\"auth-int\", nc=00000001, cnonce=\"0a4f113b\", "
         "response=\"5e6610ecf9ba3017a4870ad48e3ad30b\""},
        {"a query is cut from uri and HA2", "", "", "", "/dir/index.html?a=b",
         ", response=\"670fd8c2df070c60b045671b8b24ff02\""},
        {"a line end cuts a value", "auth\r\nX-Injected: 1", "", "", "/dir/index.html",
         ", qop=\"auth\", nc=00000001, cnonce=\"0a4f113b\", "
         "response=\"6629fae49393a05397450978507c4ef1\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row needs its own nonce: with a shared one the count would run on, and the later
        // rows with a qop would miss nc=00000001.
        DigestClientNonce clientNonce{std::string(kClientNonce)};
        DigestRequest request = ExampleRequest();
        request.qop = row.qop;
        request.algorithm = row.algorithm;
        request.opaque = row.opaque;
        request.target = row.target;
        EXPECT_EQ(MakeDigestAuthorization(request, clientNonce),
                  std::string(kAnswerHead) + std::string(row.expectedTail));
    }
}

TEST_F(DigestAuthorizationTest, ProcessClientNonceIsEightOrMoreLowerHexDigits) {
    const std::string& nonce = ProcessDigestClientNonce().ClientNonce();
    // A small random number needs padding to reach this length: 255 has to appear as 000000ff.
    EXPECT_GE(nonce.size(), 8u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Equal addresses show that repeated calls give one object, so its count runs on across the
    // whole process.
    EXPECT_EQ(&ProcessDigestClientNonce(), &ProcessDigestClientNonce());
}

}  // namespace
