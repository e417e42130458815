#pragma once
// The HTTP/1.0 client over Ferrio's own sockets: one GET of the handler's URL, direct or
// through the settings' proxy (absolute URIs for plain HTTP, a CONNECT tunnel for
// HTTPS; this machine's own names always go direct), with TLS that verifies the server
// and its name, and 401/407 answered from the settings' credentials. Results reach the
// handler; failures throw the Http_err_ family (socket_client_errors.h), URLPathNonAscii,
// the numeral, DataOverflow and SocketError exceptions, and the handler's own (its stop
// request among them). Runs on the calling job's thread; the settings' authentication
// state carries over to later requests.

#include "foundation/time/date_time.h"
#include "net/connectionsettings/http_connection_settings.h"
#include "net/socketclient/tls_client_setup.h"

class HttpHandlerBase;

// The time-out bounds every connection attempt and every wait for data (0 or less: 30 s).
// Plain turns off forced TLS and the client-certificate mode.
void SendHTTPRequest(HttpHandlerBase& handler, HttpConnectionSettings& settings,
                     TimeInterval timeout, CertificateHandling handling);
