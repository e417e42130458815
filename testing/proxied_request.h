#pragma once
// What the loopback forward proxy saw of one request: the request as received, the
// credentials its Proxy-Authorization carried (Basic, decoded) and what the proxy did
// with it. Plain values, copied out to tests.

#include <optional>
#include <string>

#include "testing/recorded_request.h"

namespace testing_support {

struct ProxyCredentials {
    std::string user;
    std::string password;

    bool operator==(const ProxyCredentials&) const = default;
};

enum class ProxyOutcome {
    Tunneled,                // CONNECT: "200 Connection established", then bytes both ways
    Forwarded,               // absolute-form request sent on to the target
    AuthenticationRequired,  // "407 Proxy Authentication Required"
    RefusedTarget,           // "403 Forbidden": a host other than 127.0.0.1 or localhost
    BadRequest,              // "400 Bad Request": no usable target
    TargetUnreachable,       // "502 Bad Gateway": the connection to the target failed
};

struct ProxiedRequest {
    RecordedRequest request;
    std::optional<ProxyCredentials> credentials{};
    ProxyOutcome outcome = ProxyOutcome::BadRequest;
};

}  // namespace testing_support
