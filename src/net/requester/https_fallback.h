#pragma once
// Sends an exchange according to its options' HTTPS mode. Always: over https, one
// attempt. Preferred (for a URL that is not https already): over https first; when that
// fails for any reason but a certificate or host-name verification failure, the failure
// is logged ("critical" for a site's first failure within the hour, "debug" after) and
// the exchange is sent again to the caller's URL. A verification failure is raised:
// a server that fails to prove itself never gets the request in the clear. Never and
// AsGiven: the caller's URL. Exceptions of the last attempt propagate. Any thread; the
// record of failed sites is process-wide and locked only briefly.

#include "net/http/http_exchange.h"
#include "net/requester/http_requester.h"

void RequestWithHTTPSFallback(HTTPRequester& requester, HTTPExchange exchange);

// Whether a libcurl code says the peer's certificate or name did not verify.
[[nodiscard]] bool IsVerificationFailure(int easyCode);
