/*
 * Makes one send call per invocation and sorts the result into bytes sent, zero for a full buffer,
 * or an exception, leaving repetition to the caller.
 */
#include "net/sockets/socket_send.h"

#include <sys/socket.h>

#include <cerrno>

#include "net/sockets/socket_error.h"

std::size_t SendRange(int socket, ConstByteRange& range, int flags) {
    if (range.IsEmpty()) return 0;
    ssize_t sent = ::send(socket, range.current, range.Size(), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        // Saved first, before a later call can overwrite errno.
        int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) return 0;
        ThrowSocketError(WinSockErrorFromErrno(error));
    }
    range.current += sent;
    return static_cast<std::size_t>(sent);
}
