#pragma once
// The Negotiate state that one connection kind keeps between the legs of an exchange:
// the current context and the legs taken since the exchange began. An exchange gives up
// after kMaxSecurityLegs legs, and a package that fails gives no answer at all, so a
// peer that keeps challenging cannot hold a request for ever. Call Reset when a new
// request begins. One thread at a time. A connection's settings hold one.

#include <memory>
#include <string>
#include <string_view>

#include "net/auth/security_context.h"
#include "net/connectionsettings/http_connection_settings.h"

inline constexpr int kMaxSecurityLegs = 3;

class SecurityPackageSession : public SecurityPackageState {
public:
    explicit SecurityPackageSession(SecurityContextFactory factory = MakeSystemSecurityContext)
        : factory_(std::move(factory)) {}

    // The package name, one space and the Base64 of the next token; an empty text when
    // the package is unavailable or refuses, the peer's token continues no exchange of
    // ours, or the legs are used up (the session then starts over). An empty peer token
    // begins a new context.
    [[nodiscard]] std::string Answer(std::string_view packageName, std::string_view peerToken,
                                     const PackageCredentials& credentials);
    void Reset();

private:
    SecurityContextFactory factory_;
    std::unique_ptr<SecurityContext> context_;
    int legs_ = 0;
};
