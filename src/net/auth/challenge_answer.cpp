/*
 * Walks the challenge text from left to right and lets the first scheme that may be answered build
 * the authorization value. A walk object lives for one call: its constructor picks the proxy or
 * server credentials by status, and its run either skips a scheme's line or returns that scheme's
 * answer, even an empty one. The overload taking connection settings wraps this walk. It keeps the
 * security package session in the settings, because a Negotiate or NTLM exchange spans several
 * calls, and writes the remember flag back after each.
 */
#include "net/auth/challenge_answer.h"

#include <array>

#include "foundation/text/ascii_case.h"
#include "net/auth/basic_authorization.h"
#include "net/auth/challenge_text.h"
#include "net/auth/digest_authorization.h"

namespace {

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// The position of the line end at or after `at`, or the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t at) {
    const std::size_t end = text.find_first_of("\r\n", at);
    return end == std::string_view::npos ? text.size() : end;
}

struct DigestParameters {
    // These views point into the challenge text and still carry their quotes, which the Digest
    // answer strips later.
    std::string_view realm;
    std::string_view qop;
    std::string_view nonce;
    std::string_view opaque;
    std::string_view algorithm;
};

// Each known parameter takes its value up to the next comma, quotes included, so a
// comma inside a quoted value cuts it; any other byte is passed over.
DigestParameters ReadDigestParameters(std::string_view line) {
    DigestParameters parameters;
    // The pointers lead into the local result, so a match writes straight to its field; a name
    // that occurs twice keeps the later value.
    const std::array<std::pair<std::string_view, std::string_view*>, 5> names = {{
        {"realm=", &parameters.realm},
        {"qop=", &parameters.qop},
        {"nonce=", &parameters.nonce},
        {"opaque=", &parameters.opaque},
        {"algorithm=", &parameters.algorithm},
    }};
    std::size_t at = 0;
    while ((at = SkipBlanks(line, at)) < line.size()) {
        bool matched = false;
        for (const auto& [name, value] : names) {
            if (!StartsWithIgnoringCase(line.substr(at), name)) continue;
            const std::size_t start = at + name.size();
            // With no comma left, the value runs to the end of the line. The next position is then
            // one past the line's size, which ends the loop before another substring is taken. For
            // REALM="a,b" the value is "a with its opening quote, and the walk goes on at b.
            const std::size_t comma = std::min(line.find(',', start), line.size());
            *value = line.substr(start, comma - start);
            at = comma + 1;
            matched = true;
            break;
        }
        if (!matched) ++at;
    }
    return parameters;
}

class ChallengeWalk {
public:
    ChallengeWalk(const ChallengeInput& input, const AuthenticationCredentials& credentials,
                  SecurityPackageSession& session)
        : input_(input), session_(session) {
        // Only the proxy has a domain; for a 401 it stays empty.
        if (input.status == ChallengeStatus::ProxyAuthenticationRequired407) {
            user_ = credentials.proxyUser;
            password_ = credentials.proxyPassword;
            domain_ = credentials.proxyDomain;
        } else {
            user_ = credentials.serverUser;
            password_ = credentials.serverPassword;
        }
        basic_ = credentials.basic;
    }

    ChallengeAnswer Run() {
        const std::string_view text = input_.challenges;
        const bool first = input_.attempt == ChallengeAttempt::First;
        std::size_t at = 0;
        // Blanks are skipped here, while line ends fall to the last branch and are passed one byte
        // at a time.
        while ((at = SkipBlanks(text, at)) < text.size()) {
            const std::string_view rest = text.substr(at);
            if (StartsWithIgnoringCase(rest, "basic")) {
                // Set before it is known whether Basic may answer, so the flag is also true when
                // Basic is disallowed, the attempt is repeated or credentials are lacking.
                answer_.rememberProxyAuthorization = true;
                if (first && basic_ == BasicAuthentication::Allowed) return AnswerBasic();
                // Going to the line end keeps the parameters of a skipped challenge from being
                // compared with scheme names.
                at = LineEnd(text, at);
            } else if (StartsWithIgnoringCase(rest, "Negotiate")) {
                // The attempt isn't checked for the two package schemes, since their later legs
                // arrive as repeated challenges. Their result is final: without credentials the
                // answer is empty and no later scheme is tried.
                return AnswerSecurityPackage("Negotiate", rest);
            } else if (StartsWithIgnoringCase(rest, "NTLM")) {
                return AnswerSecurityPackage("NTLM", rest);
            } else if (StartsWithIgnoringCase(rest, "digest")) {
                if (first) return AnswerDigest(rest);
                at = LineEnd(text, at);
            } else {
                ++at;
            }
        }
        return answer_;
    }

private:
    // Both parts are required, so a user with an empty password counts as having no credentials in
    // every scheme.
    bool HaveCredentials() const { return !user_.empty() && !password_.empty(); }

    ChallengeAnswer AnswerBasic() {
        if (HaveCredentials()) answer_.authorization = MakeBasicAuthorization(user_, password_);
        return answer_;
    }

    ChallengeAnswer AnswerSecurityPackage(std::string_view package, std::string_view rest) {
        if (!HaveCredentials()) return answer_;
        const std::string_view line = CutAtLineEnd(rest.substr(package.size()));
        // A challenge without a token, as on the first leg, gives an empty view; "Negotiate  abc"
        // gives "abc" however many blanks stand between.
        const std::string_view token = line.substr(SkipBlanks(line, 0));
        answer_.authorization =
            session_.Answer(package, token, {user_, password_, domain_, input_.serviceHost});
        return answer_;
    }

    ChallengeAnswer AnswerDigest(std::string_view rest) {
        const DigestParameters parameters =
            ReadDigestParameters(CutAtLineEnd(rest.substr(std::string_view("digest").size())));
        if (!HaveCredentials()) return answer_;
        answer_.authorization = MakeDigestAuthorization(
            {input_.method, input_.target, parameters.realm, parameters.nonce, parameters.qop,
             parameters.algorithm, parameters.opaque, user_, password_});
        return answer_;
    }

    // References and views only: the walk must not outlive the input, credentials and session it
    // was made from.
    const ChallengeInput& input_;
    SecurityPackageSession& session_;
    std::string_view user_;
    std::string_view password_;
    std::string_view domain_;
    BasicAuthentication basic_;
    ChallengeAnswer answer_;
};

}  // namespace

ChallengeAnswer AnswerChallenge(const ChallengeInput& input,
                                const AuthenticationCredentials& credentials,
                                SecurityPackageSession& session) {
    return ChallengeWalk(input, credentials, session).Run();
}

std::string AnswerChallenge(const ChallengeInput& input, HttpConnectionSettings& settings) {
    // Null when the settings hold no package state or state of another type; in both cases a new
    // session takes its place.
    auto* session = dynamic_cast<SecurityPackageSession*>(settings.securityPackage.get());
    if (session == nullptr) {
        auto made = std::make_unique<SecurityPackageSession>();
        // The raw pointer is taken before ownership moves to the settings and stays valid, because
        // the session object itself doesn't move.
        session = made.get();
        settings.securityPackage = std::move(made);
    }
    const AuthenticationCredentials credentials{
        settings.proxyUser.view(),
        settings.proxyPassword.view(),
        settings.proxyDomain.view(),
        settings.serverUser.view(),
        settings.serverPassword.view(),
        settings.basicDisallowed ? BasicAuthentication::Disallowed : BasicAuthentication::Allowed};
    ChallengeAnswer answer = AnswerChallenge(input, credentials, *session);
    // Overwritten on every call, so a response without a Basic challenge clears a flag set by an
    // earlier one.
    settings.rememberProxyAuthorization = answer.rememberProxyAuthorization;
    // A member of a local isn't moved implicitly on return, hence the explicit move.
    return std::move(answer.authorization);
}
