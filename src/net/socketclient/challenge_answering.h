#pragma once
// The socket client's way into HTTP authentication: answers the challenges of a 401
// (server) or 407 (proxy) response into the Authorization or Proxy-Authorization value,
// with the credentials and the state kept in the settings. False when no answer can be
// given; the client then fails with Http_err_AuthenticationFailed. Job thread.

#include <cstdint>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "net/connectionsettings/http_connection_settings.h"

// Basic and Digest answer only the first challenge of a request.
enum class AuthenticationAttempt { First, Repeated };

[[nodiscard]] bool AnswerAuthenticationChallenge(std::string_view method,
                                                 std::string_view challenges,
                                                 std::string_view target, AutoUString<UTF8>& answer,
                                                 AuthenticationAttempt attempt,
                                                 std::uint32_t status,
                                                 HttpConnectionSettings& settings);
