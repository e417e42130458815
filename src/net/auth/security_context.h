#pragma once
// One context of a security package (Negotiate) that produces a token per leg of a
// challenge-and-answer exchange. A context serves one exchange on one thread; the
// factory makes a fresh one for each exchange, or none when the package is unavailable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class LegState { Complete, ContinueNeeded };

struct SecurityLeg {
    std::string token;  // raw bytes, Base64-encoded by the caller
    LegState state;
};

// What a package may use to find its credentials: the user, password and domain of the
// connection, and the host whose service is asked ("HTTP@host").
struct PackageCredentials {
    std::string_view user;
    std::string_view password;
    std::string_view domain;
    std::string_view serviceHost;
};

class SecurityContext {
public:
    virtual ~SecurityContext() = default;
    // The first call gets an empty input. No value when the package refuses the leg.
    [[nodiscard]] virtual std::optional<SecurityLeg> Step(std::string_view inputToken) = 0;
};

using SecurityContextFactory = std::function<std::unique_ptr<SecurityContext>(
    std::string_view packageName, const PackageCredentials& credentials)>;

// The system's packages: "Negotiate" through GSS-API (SPNEGO) with the ticket cache of
// the process; null for any other name ("NTLM" has no single sign-on here).
std::unique_ptr<SecurityContext> MakeSystemSecurityContext(std::string_view packageName,
                                                           const PackageCredentials& credentials);
