#include "testing/loopback_test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

class LoopbackTestClient::Connection {
public:
    // Plain TCP.
    explicit Connection(std::uint16_t port) { Connect(port); }
    // TLS, verifying the server against the CA for the host name.
    Connection(std::uint16_t port, const std::string& authorityPEM, const std::string& hostName) {
        Connect(port);
        StartTls(authorityPEM, hostName);
    }

    // Runs TLS from here on over the connection (as through a proxy's tunnel).
    void StartTls(const std::string& authorityPEM, const std::string& hostName) {
        tlsContext_.add_certificate_authority(boost::asio::buffer(authorityPEM));
        tlsContext_.set_verify_mode(boost::asio::ssl::verify_peer);
        tls_ = std::make_unique<TlsStream>(plain_, tlsContext_);
        tls_->set_verify_callback(boost::asio::ssl::host_name_verification(hostName));
        if (!SSL_set_tlsext_host_name(tls_->native_handle(), hostName.c_str())) {
            throw std::runtime_error("SSL_set_tlsext_host_name failed");
        }
        plain_.expires_after(kClientPatience);
        Run([&](auto done) {
            tls_->async_handshake(boost::asio::ssl::stream_base::client,
                                  [done](boost::system::error_code error) { done(error, 0); });
        });
    }

    void Send(std::string_view bytes) {
        WithStream([&](auto& stream) {
            Run([&](auto done) {
                boost::asio::async_write(stream, boost::asio::buffer(bytes), done);
            });
        });
    }

    // One response with a Content-Length body (or none), leaving the connection usable.
    ClientResponse ReadResponse() {
        namespace http = boost::beast::http;
        http::response_parser<http::string_body> parser;
        // No limit; Boost 1.74 takes boost::none itself for "exceeded".
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        WithStream([&](auto& stream) {
            auto buffer = boost::asio::dynamic_buffer(pending_);
            Run([&](auto done) { http::async_read(stream, buffer, parser, done); });
        });
        const auto& message = parser.get();
        const auto reason = message.reason();
        ClientResponse response{.status = message.result_int(),
                                .reason = std::string(reason.data(), reason.size()),
                                .body = message.body()};
        for (const auto& field : message) {
            const auto name = field.name_string();
            const auto value = field.value();
            response.headers.push_back(
                {std::string(name.data(), name.size()), std::string(value.data(), value.size())});
        }
        return response;
    }

    // The bytes up to and including the delimiter.
    std::string ReadThrough(std::string_view delimiter) {
        std::size_t size = 0;
        WithStream([&](auto& stream) {
            Run(
                [&](auto done) {
                    boost::asio::async_read_until(stream, boost::asio::dynamic_buffer(pending_),
                                                  delimiter, done);
                },
                &size);
        });
        return Take(size);
    }

    std::string ReadExactly(std::size_t size) {
        if (pending_.size() < size) {
            WithStream([&](auto& stream) {
                Run([&](auto done) {
                    boost::asio::async_read(stream, boost::asio::dynamic_buffer(pending_),
                                            boost::asio::transfer_exactly(size - pending_.size()),
                                            done);
                });
            });
        }
        return Take(size);
    }

    // Everything until the server closes the connection.
    std::string ReadUntilClose() {
        WithStream([&](auto& stream) {
            Run([&](auto done) {
                boost::asio::async_read(stream, boost::asio::dynamic_buffer(pending_),
                                        boost::asio::transfer_all(),
                                        [done](boost::system::error_code error, std::size_t n) {
                                            if (IsClosedByPeer(error)) error = {};
                                            done(error, n);
                                        });
            });
        });
        return Take(pending_.size());
    }

    // True when nothing arrives and the connection stays open for the whole period.
    [[nodiscard]] bool StaysSilentFor(std::chrono::milliseconds period) {
        if (!pending_.empty()) return false;
        char byte = 0;
        boost::system::error_code error;
        WithStream([&](auto& stream) {
            plain_.expires_after(period);
            stream.async_read_some(boost::asio::buffer(&byte, 1),
                                   [&](boost::system::error_code e, std::size_t) { error = e; });
            context_.restart();
            context_.run();
        });
        return error == boost::beast::error::timeout;
    }

private:
    using TlsStream = boost::asio::ssl::stream<boost::beast::tcp_stream&>;

    static bool IsClosedByPeer(const boost::system::error_code& error) {
        return error == boost::asio::error::eof ||
               error == boost::asio::ssl::error::stream_truncated;
    }

    void Connect(std::uint16_t port) {
        plain_.expires_after(kClientPatience);
        const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(),
                                                      port);
        Run([&](auto done) {
            plain_.async_connect(endpoint,
                                 [done](boost::system::error_code error) { done(error, 0); });
        });
        plain_.socket().set_option(boost::asio::ip::tcp::no_delay(true));
    }

    template <typename Function>
    void WithStream(Function&& function) {
        plain_.expires_after(kClientPatience);
        if (tls_) {
            function(*tls_);
        } else {
            function(plain_);
        }
    }

    // Starts the operation with a handler that keeps its outcome, runs it to the end and
    // throws its error.
    template <typename Start>
    void Run(Start&& start, std::size_t* transferred = nullptr) {
        boost::system::error_code outcome;
        std::size_t count = 0;
        start([&](boost::system::error_code error, std::size_t n) {
            outcome = error;
            count = n;
        });
        context_.restart();
        context_.run();
        if (outcome) throw boost::system::system_error(outcome);
        if (transferred != nullptr) *transferred = count;
    }

    std::string Take(std::size_t size) {
        std::string bytes = pending_.substr(0, size);
        pending_.erase(0, size);
        return bytes;
    }

    boost::asio::io_context context_;
    boost::asio::ssl::context tlsContext_{boost::asio::ssl::context::tls_client};
    boost::beast::tcp_stream plain_{context_};
    std::unique_ptr<TlsStream> tls_;  // over plain_ once TLS has started
    std::string pending_;             // received and not yet taken
};

LoopbackTestClient::LoopbackTestClient(std::uint16_t port)
    : connection_(std::make_unique<Connection>(port)) {}

LoopbackTestClient::LoopbackTestClient(std::uint16_t port, const std::string& authorityPEM,
                                       const std::string& hostName)
    : connection_(std::make_unique<Connection>(port, authorityPEM, hostName)) {}

LoopbackTestClient::~LoopbackTestClient() = default;

void LoopbackTestClient::StartTls(const std::string& authorityPEM, const std::string& hostName) {
    connection_->StartTls(authorityPEM, hostName);
}

void LoopbackTestClient::Send(std::string_view bytes) { connection_->Send(bytes); }

ClientResponse LoopbackTestClient::ReadResponse() { return connection_->ReadResponse(); }

std::string LoopbackTestClient::ReadThrough(std::string_view delimiter) {
    return connection_->ReadThrough(delimiter);
}

std::string LoopbackTestClient::ReadExactly(std::size_t size) {
    return connection_->ReadExactly(size);
}

std::string LoopbackTestClient::ReadUntilClose() { return connection_->ReadUntilClose(); }

bool LoopbackTestClient::StaysSilentFor(std::chrono::milliseconds period) {
    return connection_->StaysSilentFor(period);
}

}  // namespace testing_support
