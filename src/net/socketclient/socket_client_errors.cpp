/*
 * Hands the socket client's exception classes to the transport through the initializer of a
 * function-local static.
 */
#include "net/socketclient/socket_client_errors.h"

#include "foundation/threads/caught_exception.h"

void RegisterSocketClientExceptions() {
    // The initializer runs on the first call, and threads that arrive meanwhile wait until it is
    // done. The comma operator runs the registrations from left to right and yields the final
    // true, so the bool says nothing about them. If one throws, the static stays uninitialized and
    // the next call starts again from the first.
    static const bool registered =
        (MakeExceptionTransportable<Http_err_PROTOCOL>(),
         MakeExceptionTransportable<Http_err_BAD_SERVERNAME>(),
         MakeExceptionTransportable<Http_err_SOCKET_CONNECT>(),
         MakeExceptionTransportable<Http_err_SSL1>(), MakeExceptionTransportable<Http_err_SSL2>(),
         MakeExceptionTransportable<Http_err_SSL3>(),
         MakeExceptionTransportable<Http_err_SOCKET_SEND>(),
         MakeExceptionTransportable<Http_err_SOCKET_RECEIVE>(),
         MakeExceptionTransportable<Http_err_SHORT_RESPONSE>(),
         MakeExceptionTransportable<Http_err_CHUNKED_TRANSFER>(),
         MakeExceptionTransportable<Http_err_PROXY_CONNECT>(),
         MakeExceptionTransportable<Http_err_AuthenticationFailed>(),
         MakeExceptionTransportable<Http_err_BAD_URL>(),
         MakeExceptionTransportable<Http_err_SOCKET_START>(),
         MakeExceptionTransportable<Http_err_SOCKET_CREATE>(),
         MakeExceptionTransportable<Http_err_SOCKET_WSOCK>(),
         MakeExceptionTransportable<Http_err_SOCKET_TIMEOUT>(),
         MakeExceptionTransportable<Http_err_MEMORY>(),
         MakeExceptionTransportable<URLPathNonAscii>(), true);
    (void)registered;
}
