#pragma once
// A small blocking HTTP client over a plain or TLS connection to 127.0.0.1, for the tests
// of the loopback servers themselves: raw bytes out, raw bytes or parsed responses in.
// Every read and write gives up after kClientPatience and throws
// boost::system::system_error (as do connection and TLS failures). One thread at a time.
// Asio stays in loopback_test_client.cpp: it costs every including test half a minute of
// compiling.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "testing/recorded_request.h"

namespace testing_support {

inline constexpr std::chrono::seconds kClientPatience{20};

struct ClientResponse {
    unsigned status = 0;
    std::string reason{};
    HeaderFields headers{};
    std::string body{};
};

class LoopbackTestClient {
public:
    // Plain TCP.
    explicit LoopbackTestClient(std::uint16_t port);
    // TLS, verifying the server against the CA for the host name.
    LoopbackTestClient(std::uint16_t port, const std::string& authorityPEM,
                       const std::string& hostName);
    ~LoopbackTestClient();
    LoopbackTestClient(const LoopbackTestClient&) = delete;
    LoopbackTestClient& operator=(const LoopbackTestClient&) = delete;

    // Runs TLS from here on over the connection (as through a proxy's tunnel).
    void StartTls(const std::string& authorityPEM, const std::string& hostName);
    void Send(std::string_view bytes);
    // One response with a Content-Length body (or none), leaving the connection usable.
    ClientResponse ReadResponse();
    // The bytes up to and including the delimiter.
    std::string ReadThrough(std::string_view delimiter);
    std::string ReadExactly(std::size_t size);
    // Everything until the server closes the connection.
    std::string ReadUntilClose();
    // True when nothing arrives and the connection stays open for the whole period.
    [[nodiscard]] bool StaysSilentFor(std::chrono::milliseconds period);

private:
    class Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace testing_support
