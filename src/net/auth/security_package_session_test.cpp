/*
 * Drives SecurityPackageSession with a scripted package in place of the system's, so no ticket
 * cache is needed. The factory lambda given to each session builds a ScriptedContext, which plays
 * back prepared legs and records the decoded tokens it receives. One test compares answers and
 * recorded tokens over a table of exchanges; the other counts legs against kMaxSecurityLegs.
 */
#include "net/auth/security_package_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays the legs it is given in order; a leg without a value is a refusal. Records the
// peer tokens it was handed.
class ScriptedContext : public SecurityContext {
public:
    // The record is held by reference because the session destroys the context when an exchange
    // completes or fails, while the test reads the record afterwards. The vector must therefore
    // outlive the session.
    ScriptedContext(std::vector<std::optional<SecurityLeg>> legs, std::vector<std::string>& seen)
        : legs_(std::move(legs)), seen_(seen) {}
    std::optional<SecurityLeg> Step(std::string_view inputToken) override {
        seen_.emplace_back(inputToken);
        // Once the script is used up, next_ stays at its end and every further call is a refusal.
        return next_ < legs_.size() ? legs_[next_++] : std::nullopt;
    }

private:
    std::vector<std::optional<SecurityLeg>> legs_;
    std::size_t next_ = 0;
    std::vector<std::string>& seen_;
};

const PackageCredentials kCredentials{"user", "password", "DOMAIN", "proxy.example"};

TEST(SecurityPackageSessionTest, AnswersOnlyWithATokenFromAWorkingPackage) {
    struct Case {
        const char* name;
        std::vector<std::optional<SecurityLeg>> legs;
        std::vector<std::string_view> peerTokens;  // Base64, as in the challenge
        std::vector<std::string> expectedAnswers;
        std::vector<std::string> expectedSeen;  // decoded
    };
    const SecurityLeg more{"ab", LegState::ContinueNeeded};
    const SecurityLeg done{"cd", LegState::Complete};
    // In Base64, YWI= is "ab", Y2Q= is "cd" and eHl6 is "xyz". The seen list is shorter than the
    // peer tokens where the session stops before Step: in the mid-way row the third token finds no
    // context, so only "" and "xyz" are recorded.
    const Case cases[] = {
        {"two legs hand the decoded peer token on",
         {more, done},
         {"", "eHl6"},
         {"Negotiate YWI=", "Negotiate Y2Q="},
         {"", "xyz"}},
        {"a refusing package gives no answer, never an empty token",
         {std::nullopt},
         {""},
         {""},
         {""}},
        {"an empty output token is no answer",
         {SecurityLeg{"", LegState::Complete}},
         {""},
         {""},
         {""}},
        {"a refusal mid-way drops the context, so the next token continues nothing",
         {more, std::nullopt},
         {"", "eHl6", "eHl6"},
         {"Negotiate YWI=", "", ""},
         {"", "xyz"}},
        {"a peer token before any exchange of ours", {more}, {"eHl6"}, {""}, {}},
        {"a completed context continues nothing",
         {done},
         {"", "eHl6"},
         {"Negotiate Y2Q=", ""},
         {""}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> seen;
        SecurityPackageSession session{
            [&](std::string_view package, const PackageCredentials& credentials) {
                // The session calls the factory only for an empty peer token, so these checks do
                // not run for the row that starts with eHl6.
                EXPECT_EQ(package, "Negotiate");
                EXPECT_EQ(credentials.serviceHost, "proxy.example");
                return std::make_unique<ScriptedContext>(row.legs, seen);
            }};
        std::vector<std::string> answers;
        for (std::string_view token : row.peerTokens) {
            answers.push_back(session.Answer("Negotiate", token, kCredentials));
        }
        EXPECT_EQ(answers, row.expectedAnswers);
        EXPECT_EQ(seen, row.expectedSeen);
    }
}

// Spends two legs, resets, then takes three more. Without the Reset the first of those would bring
// the count to 3 and the second would already be answered with an empty text.
TEST(SecurityPackageSessionTest, ResetGivesANewRequestItsFullLegs) {
    std::vector<std::string> seen;
    const SecurityLeg more{"ab", LegState::ContinueNeeded};
    SecurityPackageSession session{[&](std::string_view, const PackageCredentials&) {
        // Ten legs are more than one exchange can take here, so an empty answer comes from the
        // limit and not from the end of the script.
        return std::make_unique<ScriptedContext>(std::vector<std::optional<SecurityLeg>>(10, more),
                                                 seen);
    }};
    for (int leg = 0; leg < kMaxSecurityLegs - 1; ++leg) {
        ASSERT_NE(session.Answer("Negotiate", leg == 0 ? "" : "eA==", kCredentials), "");
    }
    session.Reset();
    for (int leg = 0; leg < kMaxSecurityLegs; ++leg) {
        SCOPED_TRACE(leg);
        EXPECT_EQ(session.Answer("Negotiate", leg == 0 ? "" : "eA==", kCredentials),
                  "Negotiate YWI=");
    }
    // The count stands at 3, so Answer gives up before it decodes the token or reaches the
    // package.
    EXPECT_EQ(session.Answer("Negotiate", "eA==", kCredentials), "");
}

}  // namespace
