#pragma once
// ConnectionIO: the reads and writes of one exchange on a connected socket, through the
// TLS connection when one is attached. Every wait for data is bounded by the time-out
// and polls the handler's CheckInterrupt at least every 100 ms, so a stop request ends a
// silent read promptly. Failures throw Http_err_SOCKET_RECEIVE or Http_err_SOCKET_SEND;
// the handler's exceptions pass through. Neither the socket nor the TLS object is owned.
// One thread.

#include <openssl/ssl.h>

#include <cstddef>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date_time.h"

class HttpHandlerBase;

class ConnectionIO {
public:
    ConnectionIO(int socket, TimeInterval timeout, HttpHandlerBase& handler);

    int Socket() const { return socket_; }
    // Runs the TLS handshake, waiting as reads do; false when it fails or times out.
    [[nodiscard]] bool Handshake(SSL* ssl);
    void AttachTLS(SSL* ssl) { ssl_ = ssl; }
    bool UsesTLS() const { return ssl_ != nullptr; }

    // Up to `size` bytes; 0 when the peer has closed the connection.
    [[nodiscard]] std::size_t Receive(char* buffer, std::size_t size);
    // All bytes in one send; anything less throws Http_err_SOCKET_SEND.
    void SendWhole(std::string_view bytes);
    // As many bytes as the connection takes now without waiting; advances the range.
    void SendAvailable(ConstByteRange& bytes);

private:
    // Whether the socket became ready for the poll events within the time-out.
    [[nodiscard]] bool WaitFor(short events);
    void WaitReadable();

    int socket_;
    TimeInterval timeout_;
    HttpHandlerBase& handler_;
    SSL* ssl_ = nullptr;
};
