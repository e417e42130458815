#pragma once
// Answers the challenges of a 401 ("www-authenticate:") or 407 ("proxy-authenticate:")
// response with the first known scheme in the order received: Basic, Negotiate, NTLM or
// Digest. The credentials are views the caller keeps alive for the call; the session is
// the connection kind's Negotiate state. Digest throws OpenSSLError when MD5 fails.

#include <string>
#include <string_view>

#include "net/auth/security_package_session.h"
#include "net/connectionsettings/http_connection_settings.h"

enum class ChallengeStatus { Unauthorized401, ProxyAuthenticationRequired407 };
enum class ChallengeAttempt { First, Repeated };
enum class BasicAuthentication { Allowed, Disallowed };

struct ChallengeInput {
    std::string_view method;
    // The values of all challenge lines of the response, each with its line end.
    std::string_view challenges;
    std::string_view target;  // the request target, query included
    ChallengeStatus status;
    ChallengeAttempt attempt;      // Basic and Digest answer only the first attempt
    std::string_view serviceHost;  // the proxy for 407, the server for 401
};

struct AuthenticationCredentials {
    std::string_view proxyUser;
    std::string_view proxyPassword;
    std::string_view proxyDomain;
    std::string_view serverUser;
    std::string_view serverPassword;
    BasicAuthentication basic = BasicAuthentication::Allowed;
};

struct ChallengeAnswer {
    // The Authorization or Proxy-Authorization value; empty when no answer can be given,
    // which ends the request as failed authentication.
    std::string authorization;
    // Set when a Basic challenge was met, so a successful answer may be kept.
    bool rememberProxyAuthorization = false;
};

// Answers with the settings' credentials and Basic choice and their Negotiate session
// (made on first use); stores the remember-proxy-authorization flag back. Empty: none.
[[nodiscard]] std::string AnswerChallenge(const ChallengeInput& input,
                                          HttpConnectionSettings& settings);

[[nodiscard]] ChallengeAnswer AnswerChallenge(const ChallengeInput& input,
                                              const AuthenticationCredentials& credentials,
                                              SecurityPackageSession& session);
