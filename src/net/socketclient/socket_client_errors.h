#pragma once
// The failures of the HTTP client over sockets, one class per condition, each without a
// message of its own (its text is the class name). All travel between threads through
// the exception transport. Http_err_SOCKET_START, _SOCKET_CREATE, _SOCKET_WSOCK,
// _SOCKET_TIMEOUT and _MEMORY belong to the family for transport only.

#include "foundation/base/debuggable_exception.h"

// The URL has no scheme, or one other than "http" and "https".
class Http_err_PROTOCOL : public DebuggableException {};
// The host is empty, or name resolution found no address.
class Http_err_BAD_SERVERNAME : public DebuggableException {};
// Connecting to an address of the last address family failed.
class Http_err_SOCKET_CONNECT : public DebuggableException {};
// No TLS context could be made.
class Http_err_SSL1 : public DebuggableException {};
// No TLS connection object could be made.
class Http_err_SSL2 : public DebuggableException {};
// The TLS handshake failed, the server was not verified or its name did not match.
class Http_err_SSL3 : public DebuggableException {};
// The request was not sent whole.
class Http_err_SOCKET_SEND : public DebuggableException {};
// A receive failed or timed out, or the response head grew beyond its bound.
class Http_err_SOCKET_RECEIVE : public DebuggableException {};
// The peer closed before the announced content length arrived.
class Http_err_SHORT_RESPONSE : public DebuggableException {};
// A response other than 407 uses chunked transfer encoding.
class Http_err_CHUNKED_TRANSFER : public DebuggableException {};
// The CONNECT exchange with the proxy failed or did not answer 200.
class Http_err_PROXY_CONNECT : public DebuggableException {};
// A 401 or 407 challenge got no answer.
class Http_err_AuthenticationFailed : public DebuggableException {};
// The URL names a port above 65535.
class Http_err_BAD_URL : public DebuggableException {};
class Http_err_SOCKET_START : public DebuggableException {};
class Http_err_SOCKET_CREATE : public DebuggableException {};
class Http_err_SOCKET_WSOCK : public DebuggableException {};
class Http_err_SOCKET_TIMEOUT : public DebuggableException {};
class Http_err_MEMORY : public DebuggableException {};

// The request target has a byte above 127.
class URLPathNonAscii : public DebuggableException {};

// Registers the family with the exception transport; idempotent, any thread.
void RegisterSocketClientExceptions();
