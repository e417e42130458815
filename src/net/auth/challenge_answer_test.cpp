/*
 * Drives the challenge answers without a server. Negotiate and NTLM run on a fake package that
 * numbers its legs, so the token in an answer tells how many steps the session has taken and
 * whether it began anew. Most tests call the overload with explicit credentials; one goes through
 * connection settings to check what is kept between calls, and one uses the default session with
 * an emptied Kerberos setup. Digest answers contain a random client nonce and a running count, so
 * they are compared only around those two values.
 */
#include "net/auth/challenge_answer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "crypto/startup/crypto_startup.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

// A package that always asks for another leg and names the leg in its token.
class EndlessContext : public SecurityContext {
public:
    // The peer's token is ignored. As the state is always ContinueNeeded, an exchange can end only
    // through the session's own bound.
    std::optional<SecurityLeg> Step(std::string_view) override {
        return SecurityLeg{"leg" + std::to_string(++legs_), LegState::ContinueNeeded};
    }

private:
    int legs_ = 0;
};

SecurityContextFactory EndlessPackages() {
    // Each call makes a new context whose count starts at zero, so a first-leg token in an answer
    // means a fresh context.
    return [](std::string_view, const PackageCredentials&) {
        return std::make_unique<EndlessContext>();
    };
}

// Proxy and server values all differ, so the encoded pair shows which one was used. Basic keeps
// its default, allowed.
const AuthenticationCredentials kBoth{"puser", "ppass", "PDOM", "suser", "spass"};

ChallengeInput Proxy407(std::string_view challenges,
                        ChallengeAttempt attempt = ChallengeAttempt::First) {
    // The target has a query so that the Digest test can show that the uri leaves it out.
    return {"GET",           challenges,
            "/file.bin?x=1", ChallengeStatus::ProxyAuthenticationRequired407,
            attempt,         "proxy.example"};
}

class ChallengeAnswerTest : public ::testing::Test {
protected:
    // Digest needs MD5 and random bytes, so the crypto setup comes before each test body.
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }
    // The test framework builds a new fixture for each test, so legs don't carry over from one
    // test to another.
    SecurityPackageSession session_{EndlessPackages()};
};

TEST_F(ChallengeAnswerTest, PicksTheFirstSchemeItMayAnswer) {
    struct Case {
        const char* name;
        ChallengeInput input;
        AuthenticationCredentials credentials;
        std::string_view expectedPrefix;  // empty: no answer
        bool remember;
    };
    AuthenticationCredentials noBasic = kBoth;
    noBasic.basic = BasicAuthentication::Disallowed;
    AuthenticationCredentials emptyProxyPassword = kBoth;
    emptyProxyPassword.proxyPassword = "";
    // The remember column is true wherever the walk reached a Basic line, answered or not. It is
    // false in the row with NTLM first, because the walk returns before it gets to Basic. The rows
    // with an empty password show that the chosen scheme then gives an empty answer.
    const Case cases[] = {
        {"proxy Basic uses the proxy pair", Proxy407("Basic realm=\"p\"\r\n"), kBoth,
         "Basic cHVzZXI6cHBhc3M=", true},
        {"server Basic uses the server pair",
         {"GET", "basic realm=x\n", "/", ChallengeStatus::Unauthorized401, ChallengeAttempt::First,
          "host"},
         kBoth,
         "Basic c3VzZXI6c3Bhc3M=",
         true},
        {"NTLM before Basic is taken first", Proxy407("NTLM\r\nBasic realm=\"p\"\r\n"), kBoth,
         "NTLM bGVnMQ==", false},
        {"Basic disallowed moves on to the next scheme",
         Proxy407("Basic realm=\"p\"\r\nNegotiate\r\n"), noBasic, "Negotiate bGVnMQ==", true},
        {"a repeated attempt skips Basic",
         Proxy407("Basic realm=\"p\"\r\n", ChallengeAttempt::Repeated), kBoth, "", true},
        {"a repeated attempt skips Digest",
         Proxy407("Digest realm=\"p\", nonce=\"n\"\r\n", ChallengeAttempt::Repeated), kBoth, "",
         false},
        {"unknown schemes give no answer", Proxy407("Bearer realm=\"p\"\r\nMutual x\r\n"), kBoth,
         "", false},
        {"empty challenge list", Proxy407(""), kBoth, "", false},
        {"an empty proxy password: Basic", Proxy407("Basic realm=\"p\"\r\n"), emptyProxyPassword,
         "", true},
        {"an empty proxy password: Digest", Proxy407("Digest realm=\"p\", nonce=\"n\"\r\n"),
         emptyProxyPassword, "", false},
        {"an empty proxy password: Negotiate", Proxy407("Negotiate\r\n"), emptyProxyPassword, "",
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A session for each row, so that each package row begins at the first leg whatever rows
        // ran before it.
        SecurityPackageSession session{EndlessPackages()};
        const ChallengeAnswer answer = AnswerChallenge(row.input, row.credentials, session);
        // Every text begins with an empty prefix, so rows that expect no answer need an exact
        // comparison.
        if (row.expectedPrefix.empty()) {
            EXPECT_EQ(answer.authorization, "");
        } else {
            EXPECT_EQ(answer.authorization.substr(0, row.expectedPrefix.size()),
                      row.expectedPrefix);
        }
        EXPECT_EQ(answer.rememberProxyAuthorization, row.remember);
    }
}

TEST_F(ChallengeAnswerTest, DigestTakesItsParametersUpToTheNextComma) {
    // Basic is disallowed here, so its line is skipped and the Digest line is reached. Realm "a,b"
    // is cut to "a and loses its opening quote, giving a; in the same way qop "auth,auth-int"
    // becomes auth. The unknown stale parameter is passed over.
    const ChallengeAnswer answer = AnswerChallenge(
        Proxy407("Basic realm=\"b\"\r\n"
                 "Digest REALM=\"a,b\", qop=\"auth,auth-int\", nonce=\"abc\", stale=false, "
                 "opaque=\"op\", algorithm=MD5\r\n"),
        {"puser", "ppass", "", "", "", BasicAuthentication::Disallowed}, session_);
    const std::string& text = answer.authorization;
    // A reverse search limited to position 0 tests for a prefix. The prefix stops at nc= because
    // the count depends on how many Digest answers the process has already made.
    ASSERT_EQ(text.rfind("Digest username=\"puser\", realm=\"a\", uri=\"/file.bin\", "
                         "nonce=\"abc\", qop=\"auth\", nc=",
                         0),
              0u)
        << text;
    // Starts with the quote that closes the client nonce, so the order of the parameters after it
    // is checked without knowing its value.
    EXPECT_NE(text.find("\", algorithm=\"MD5\", opaque=\"op\", response=\""), std::string::npos)
        << text;
}

TEST_F(ChallengeAnswerTest, NegotiateLegsCarryThePeerTokenAndStopAfterTheBound) {
    // One session takes all four challenges: the first three get legs one to three, and the fourth
    // gets an empty answer. The second challenge has two blanks before its token, which must not
    // matter.
    std::vector<std::string> answers;
    for (std::string_view challenge : {"Negotiate\r\n", "Negotiate  dG9rZW4x\r\n",
                                       "Negotiate dG9rZW4y\r\n", "Negotiate dG9rZW4z\r\n"}) {
        answers.push_back(AnswerChallenge(Proxy407(challenge), kBoth, session_).authorization);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "Negotiate bGVnMQ==", "Negotiate bGVnMg==", "Negotiate bGVnMw==", ""}));
    // Giving up starts the session over for the next request.
    EXPECT_EQ(AnswerChallenge(Proxy407("Negotiate\r\n"), kBoth, session_).authorization,
              "Negotiate bGVnMQ==");
}

TEST_F(ChallengeAnswerTest, SystemPackagesRefuseNtlmAndNegotiateWithoutATicket) {
    testing_support::ScratchDirectory scratch;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Kerberos can read it.
    std::ofstream(scratch.Join("krb5.conf")).put('\n');
    // An effectively empty configuration and a ticket cache that doesn't exist keep the machine's
    // own Kerberos setup from deciding the result. Both are set before the session is made.
    testing_support::ScopedEnvironment config("KRB5_CONFIG", scratch.Join("krb5.conf").c_str());
    testing_support::ScopedEnvironment cache("KRB5CCNAME",
                                             ("FILE:" + scratch.Join("no_tickets")).c_str());
    SecurityPackageSession system;
    for (std::string_view challenge : {"NTLM\r\n", "NTLM TlRMTVNTUAACAAAA\r\n", "Negotiate\r\n",
                                       "Negotiate YIIBhgYGKwYBBQUC\r\n"}) {
        SCOPED_TRACE(challenge);
        EXPECT_EQ(AnswerChallenge(Proxy407(challenge), kBoth, system).authorization, "");
    }
}

TEST_F(ChallengeAnswerTest, ConnectionSettingsSupplyCredentialsAndKeepTheSession) {
    HttpConnectionSettings settings;
    settings.proxyUser = AutoUString<UTF8>(std::string_view("puser"));
    settings.proxyPassword = AutoUString<UTF8>(std::string_view("ppass"));
    settings.basicDisallowed = true;
    // Installed beforehand so that the call finds this session instead of making one with the
    // system packages.
    settings.securityPackage = std::make_unique<SecurityPackageSession>(EndlessPackages());

    EXPECT_EQ(AnswerChallenge(Proxy407("Basic realm=\"p\"\r\nNegotiate\r\n"), settings),
              "Negotiate bGVnMQ==");
    EXPECT_TRUE(settings.rememberProxyAuthorization);
    // The second leg's token proves that the session in the settings was continued. No Basic line
    // was met this time, so the flag goes back to false.
    EXPECT_EQ(AnswerChallenge(Proxy407("Negotiate eHl6\r\n"), settings), "Negotiate bGVnMg==");
    EXPECT_FALSE(settings.rememberProxyAuthorization);

    HttpConnectionSettings fresh;
    // Without credentials there is no answer, yet the session has already been made and stored.
    EXPECT_EQ(AnswerChallenge(Proxy407("Basic realm=\"p\"\r\n"), fresh), "");
    EXPECT_NE(dynamic_cast<SecurityPackageSession*>(fresh.securityPackage.get()), nullptr);
}

}  // namespace
