#pragma once
// Words for a server that failed to prove itself over HTTPS, for the roads that tell the
// user why a fetch failed: a certificate for another host name than the one the tool
// asked for is told apart from one whose chain the tool does not trust, which the -cacert
// option mends. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "net/curl/curl_error.h"

// url: the URL whose fetch failed. None for a failure that is no verification failure.
[[nodiscard]] std::optional<std::string> DescribeServerVerificationFailure(const curl::Error& error,
                                                                           std::string_view url);
