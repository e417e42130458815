#pragma once
// Reads the credentials of a "Basic" Proxy-Authorization value: the scheme in any case,
// then strict padded base64 of "user:password" (the user ends at the first colon).
// Anything else gives nothing. Pure.

#include <optional>
#include <string_view>

#include "testing/proxied_request.h"

namespace testing_support::testing_internal {

[[nodiscard]] std::optional<ProxyCredentials> DecodeBasicCredentials(std::string_view value);

}  // namespace testing_support::testing_internal
