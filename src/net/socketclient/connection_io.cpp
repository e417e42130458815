/*
 * Moves bytes over one connected socket, directly or through OpenSSL once a TLS object is
 * attached. Reads and the handshake share one sliced poll loop, where the time-out and the
 * handler's stop request take effect; the send methods do not use it. Handshake works on the SSL
 * object it is given without attaching it, so encrypted reads and writes need AttachTLS as well.
 */
#include "net/socketclient/connection_io.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "net/clocks/high_resolution_clock.h"
#include "net/handlers/http_handler.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

constexpr TimeInterval kDefaultTimeout = 30'000'000;
constexpr int kPollSliceMilliseconds = 100;

// SSL_read takes its length as an int. A 3 GiB request, 3221225472 bytes, is cut to 2147483647
// instead of turning negative, and Receive may return fewer bytes than asked anyway.
int ClampToInt(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace

ConnectionIO::ConnectionIO(int socket, TimeInterval timeout, HttpHandlerBase& handler)
    : socket_(socket), timeout_(timeout > 0 ? timeout : kDefaultTimeout), handler_(handler) {}

bool ConnectionIO::WaitFor(short events) {
    // The deadline starts afresh with each call, so the time-out limits one silence and not a
    // whole transfer. A slice without an event, or a signal that interrupts poll, leads to the
    // interrupt check and another turn.
    const std::int64_t deadline = GetHighResolutionMicroseconds() + timeout_;
    for (;;) {
        pollfd entry{socket_, events, 0};
        int ready = poll(&entry, 1, kPollSliceMilliseconds);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        handler_.CheckInterrupt();
        if (GetHighResolutionMicroseconds() >= deadline) return false;
    }
}

void ConnectionIO::WaitReadable() {
    // Bytes OpenSSL has already decrypted are invisible to poll, which could wait out the time-out
    // for data that is here.
    if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return;
    if (!WaitFor(POLLIN)) throw Http_err_SOCKET_RECEIVE();
}

bool ConnectionIO::Handshake(SSL* ssl) {
    // The handshake runs on a non-blocking socket so that its waits are the client's own.
    struct BlockingRestorer {
        int socket;
        int flags;
        ~BlockingRestorer() { static_cast<void>(fcntl(socket, F_SETFL, flags)); }
    };
    const int flags = fcntl(socket_, F_GETFL);
    if (flags < 0 || fcntl(socket_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    // The destructor puts the old flags back on each return and also when CheckInterrupt throws
    // out of WaitFor.
    const BlockingRestorer restorer{socket_, flags};
    for (;;) {
        const int result = SSL_connect(ssl);
        if (result == 1) return true;
        const int error = SSL_get_error(ssl, result);
        if (result < 0 && error == SSL_ERROR_WANT_READ && WaitFor(POLLIN)) continue;
        if (result < 0 && error == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT)) continue;
        return false;
    }
}

std::size_t ConnectionIO::Receive(char* buffer, std::size_t size) {
    if (ssl_ == nullptr) {
        // Bytes already waiting are taken at once; only an empty socket is waited on.
        for (;;) {
            ssize_t count = recv(socket_, buffer, size, MSG_DONTWAIT);
            if (count >= 0) return static_cast<std::size_t>(count);
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                WaitReadable();
            else if (errno != EINTR)
                throw Http_err_SOCKET_RECEIVE();
        }
    }
    WaitReadable();
    for (;;) {
        int count = SSL_read(ssl_, buffer, ClampToInt(size));
        if (count > 0) return static_cast<std::size_t>(count);
        int error = SSL_get_error(ssl_, count);
        ERR_clear_error();
        // The context ignores a missing close_notify, so every close arrives here.
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            throw Http_err_SOCKET_RECEIVE();
        WaitReadable();
    }
}

void ConnectionIO::SendWhole(std::string_view bytes) {
    if (bytes.empty()) return;
    if (ssl_ == nullptr) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
        // process.
        ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 || static_cast<std::size_t>(sent) != bytes.size())
            throw Http_err_SOCKET_SEND();
        return;
    }
    std::size_t written = 0;
    if (SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written) != 1 || written != bytes.size()) {
        ERR_clear_error();
        throw Http_err_SOCKET_SEND();
    }
}

void ConnectionIO::SendAvailable(ConstByteRange& bytes) {
    if (bytes.IsEmpty()) return;
    if (ssl_ == nullptr) {
        ssize_t sent = send(socket_, bytes.current, bytes.Size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) bytes.current += sent;
        // A full send buffer or a signal leaves the range as it was, so the caller can offer the
        // same bytes again.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw Http_err_SOCKET_SEND();
        return;
    }
    std::size_t written = 0;
    if (SSL_write_ex(ssl_, bytes.current, bytes.Size(), &written) != 1) {
        ERR_clear_error();
        throw Http_err_SOCKET_SEND();
    }
    bytes.current += written;
}
