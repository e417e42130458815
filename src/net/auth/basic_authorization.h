#pragma once
// The Basic answer to an authentication challenge. Stateless; any thread.

#include <string>
#include <string_view>

// "Basic " and the padded Base64 text (no line breaks) of user, ":" and password.
[[nodiscard]] std::string MakeBasicAuthorization(std::string_view user, std::string_view password);
