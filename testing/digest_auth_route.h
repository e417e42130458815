#pragma once
// A content-server route behind HTTP Digest authentication: a request without an
// Authorization value that answers the challenge gets "401 Unauthorized" with
// "WWW-Authenticate: Digest ...", a right answer gets the body. The check is written
// from the RFC's formulas on its own, so that it judges a client's answer independently.
// Pure; any thread.

#include <string>
#include <string_view>

#include "testing/content_routes.h"

namespace testing_support {

struct DigestProtection {
    std::string realm = "ferrio digest realm";
    std::string nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
    std::string opaque = "5ccc069c403ebaf9f0171e9517f40e41";
    std::string qop = "auth";  // empty: the answer without qop
    std::string algorithm{};   // "", "MD5" or "MD5-sess"
    std::string user{};
    std::string password{};
};

namespace testing_internal {

// The WWW-Authenticate value the route challenges with.
[[nodiscard]] std::string DigestChallenge(const DigestProtection& protection);
// Whether the Authorization value answers the challenge for the method and the path
// (the request target without its query).
[[nodiscard]] bool IsRightDigestAnswer(std::string_view authorization, std::string_view method,
                                       std::string_view path, const DigestProtection& protection);
[[nodiscard]] Route DigestAuthRoute(DigestProtection protection, std::string body);

}  // namespace testing_internal
}  // namespace testing_support
