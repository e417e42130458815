#pragma once
// Copies a proxy's settings into an exchange's options. The proxy text may carry the
// user and password ("user:password@host:port", each percent-encoded); it must never be
// logged or shown. Pure; no failures of its own.

#include <string>
#include <string_view>

#include "foundation/system/proxy_info.h"
#include "net/http/http_request_options.h"

// "{user}:{pass}@{server}" with user and password percent-encoded (unreserved kept).
[[nodiscard]] std::string MakeProxyURL(std::string_view user, std::string_view password,
                                       std::string_view server);

// Nothing changes for a proxy without a host.
void ApplyProxyInfo(HTTPRequestOptions& options, const ProxyInfo& proxy);
