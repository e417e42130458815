/*
 * Serves one client connection as a chain of asynchronous steps: read a request, check its
 * credentials and target, then either refuse it or connect to the loopback target and relay bytes.
 * Each pending handler holds a shared_ptr to the session, which therefore lives until no operation
 * is left and then closes its sockets by destruction. The steps before relaying run one after
 * another and share buffer_ and outgoing_; relaying runs two loops at once, each with a chunk of
 * its own. Once relaying starts, no further request is parsed on the connection.
 */
#include "testing/proxy_session.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text/ascii_case.h"
#include "testing/proxy_credentials.h"
#include "testing/proxy_target.h"
#include "testing/recording_request_parser.h"

namespace testing_support::testing_internal {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// Large enough that a relayed 1 GiB body is not slowed by the number of reads.
constexpr std::size_t kRelayChunk = 256 * 1024;

constexpr std::string_view kEstablished = "HTTP/1.1 200 Connection established\r\n\r\n";

std::string Refusal(ProxyOutcome outcome, bool keepAlive) {
    std::string head;
    std::string body;
    switch (outcome) {
        case ProxyOutcome::AuthenticationRequired:
            head =
                "HTTP/1.1 407 Proxy Authentication Required\r\n"
                "Proxy-Authenticate: Basic realm=\"Ferrio loopback proxy\"\r\n";
            body = "407 Proxy Authentication Required";
            break;
        case ProxyOutcome::RefusedTarget:
            head = "HTTP/1.1 403 Forbidden\r\n";
            body = "403 Forbidden: only 127.0.0.1 is served";
            break;
        case ProxyOutcome::TargetUnreachable:
            head = "HTTP/1.1 502 Bad Gateway\r\n";
            body = "502 Bad Gateway";
            break;
        default:
            head = "HTTP/1.1 400 Bad Request\r\n";
            body = "400 Bad Request";
            break;
    }
    // The length lets a client that keeps the connection after a 407 find the end of the body and
    // send its next request.
    head += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (!keepAlive) head += "Connection: close\r\n";
    return head + "\r\n" + body;
}

// Fields that belong to one hop (the client's connection to the proxy) or that the
// forwarded form sets again.
bool StaysWithTheProxy(std::string_view name) {
    for (const std::string_view hopByHop :
         {"Proxy-Authorization", "Proxy-Connection", "Connection", "Keep-Alive",
          "Transfer-Encoding", "Content-Length", "TE", "Upgrade"}) {
        if (EqualIgnoringCase(name, hopByHop)) return true;
    }
    return false;
}

// The request in origin form for the target, on a connection that closes after it.
std::string ForwardedRequest(const RecordedRequest& request, const ProxyTarget& target) {
    std::string text = request.method + " " + target.originForm + " HTTP/1.1\r\n";
    bool hadBody = false;
    for (const HeaderField& field : request.headers) {
        if (EqualIgnoringCase(field.name, "Content-Length") ||
            EqualIgnoringCase(field.name, "Transfer-Encoding")) {
            hadBody = true;
        }
        if (!StaysWithTheProxy(field.name)) text += field.name + ": " + field.value + "\r\n";
    }
    // Both framing fields were dropped above, so the length is taken from the recorded body. A
    // request that declared an empty body still gets "Content-Length: 0", while one that declared
    // none gets no field.
    if (hadBody) text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    return text + "Connection: close\r\n\r\n" + request.body;
}

class ProxySession : public std::enable_shared_from_this<ProxySession> {
public:
    // client_ must stay declared before upstream_, which takes its executor from it. The
    // pre-increment numbers connections from 1, and the counter is atomic, so no two sessions
    // share a number.
    ProxySession(tcp::socket client, std::shared_ptr<ProxyState> state)
        : client_(std::move(client)),
          upstream_(client_.get_executor()),
          state_(std::move(state)),
          connection_(++state_->connections) {}

    void ReadRequest() {
        // A parser handles a single message, so each request gets a new one. buffer_ is kept,
        // since it may already hold bytes that follow the previous request.
        parser_.emplace(connection_);
        http::async_read(client_, buffer_, *parser_,
                         [self = shared_from_this()](error_code error, std::size_t) {
                             // On an error nothing new is started, so the last reference goes with
                             // this handler and the session ends.
                             if (!error) self->Answer();
                         });
    }

private:
    void Answer() {
        const bool keepAlive = parser_->keep_alive();
        ProxiedRequest proxied{.request = std::move(parser_->Request())};
        if (const auto authorization = FindField(proxied.request.headers, "Proxy-Authorization")) {
            proxied.credentials = DecodeBasicCredentials(*authorization);
        }
        const std::optional<ProxyTarget> target =
            ParseProxyTarget(proxied.request.method, proxied.request.target);
        // Credentials are checked before the target, so a bad target without a valid login is
        // answered 407, not 400 or 403. Absent credentials are an empty optional, which differs
        // from any expected value. Only this refusal may keep the connection open.
        if (proxied.credentials != state_->expected) {
            Refuse(std::move(proxied), ProxyOutcome::AuthenticationRequired, keepAlive);
        } else if (!target) {
            Refuse(std::move(proxied), ProxyOutcome::BadRequest, false);
        } else if (target->host != TargetHost::Loopback) {
            Refuse(std::move(proxied), ProxyOutcome::RefusedTarget, false);
        } else {
            Connect(std::move(proxied), *target);
        }
    }

    void Refuse(ProxiedRequest proxied, ProxyOutcome outcome, bool keepAlive) {
        proxied.outcome = outcome;
        // Journalled before the write starts, so a test that has received the answer finds the
        // entry.
        state_->journal.Add(std::move(proxied));
        // async_write does not copy the text, so it has to stay in a member until the handler
        // runs.
        outgoing_ = Refusal(outcome, keepAlive);
        asio::async_write(client_, asio::buffer(outgoing_),
                          [self = shared_from_this(), keepAlive](error_code error, std::size_t) {
                              if (error) return;
                              if (keepAlive) {
                                  self->ReadRequest();
                              } else {
                                  self->CloseBoth();
                              }
                          });
    }

    void Connect(ProxiedRequest proxied, const ProxyTarget& target) {
        // ParseProxyTarget leaves originForm empty for CONNECT alone; the other form has at least
        // "/".
        const bool tunnel = target.originForm.empty();
        // Built here because the handler below takes the request over by move. If the connection
        // fails, Refuse replaces this text with the 502 answer.
        outgoing_ = tunnel ? std::string(kEstablished) : ForwardedRequest(proxied.request, target);
        // Only the port comes from the request: the address is fixed, and "localhost" is never
        // looked up.
        const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), target.port);
        upstream_.async_connect(endpoint, [self = shared_from_this(), proxied = std::move(proxied),
                                           tunnel](error_code error) mutable {
            if (error) {
                self->Refuse(std::move(proxied), ProxyOutcome::TargetUnreachable, false);
                return;
            }
            proxied.outcome = tunnel ? ProxyOutcome::Tunneled : ProxyOutcome::Forwarded;
            self->state_->journal.Add(std::move(proxied));
            error_code ignored;
            self->upstream_.set_option(tcp::no_delay(true), ignored);
            self->Open(tunnel ? self->client_ : self->upstream_);
        });
    }

    // Writes the established answer (to the client) or the forwarded request (to the
    // target), then whatever the client sent after its request, then relays.
    void Open(tcp::socket& first) {
        asio::async_write(
            first, asio::buffer(outgoing_),
            [self = shared_from_this()](error_code error, std::size_t) {
                if (error) return self->CloseBoth();
                // The client may send tunnel bytes straight after its CONNECT, and those read
                // along with the request sit in buffer_. They must reach the target before
                // anything Relay reads from the socket. outgoing_ can be reused because the first
                // write is done; if nothing was left over, the empty write simply completes.
                self->outgoing_.assign(static_cast<const char*>(self->buffer_.data().data()),
                                       self->buffer_.size());
                self->buffer_.consume(self->buffer_.size());
                asio::async_write(self->upstream_, asio::buffer(self->outgoing_),
                                  [self](error_code error, std::size_t) {
                                      if (error) return self->CloseBoth();
                                      self->Relay(self->client_, self->upstream_,
                                                  self->toUpstream_);
                                      self->Relay(self->upstream_, self->client_, self->toClient_);
                                  });
            });
    }

    // Copies from one socket to the other; the end of one direction is passed on as a
    // half-close, so that the other direction can finish.
    void Relay(tcp::socket& from, tcp::socket& to, std::vector<char>& chunk) {
        chunk.resize(kRelayChunk);
        // The references point to members of the session, so the captured self keeps them valid.
        from.async_read_some(asio::buffer(chunk), [self = shared_from_this(), &from, &to, &chunk](
                                                      error_code error, std::size_t count) {
            if (error == asio::error::eof) {
                error_code ignored;
                // Only this loop ends here. A client that shuts down its sending side after a
                // request still gets the whole response through the other loop, and the session
                // goes when both have ended.
                to.shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            // Closing both sockets aborts the other loop's pending operation, whose handler then
            // calls CloseBoth again; the repeated close does nothing.
            if (error) return self->CloseBoth();
            asio::async_write(to, asio::buffer(chunk.data(), count),
                              [self, &from, &to, &chunk](error_code error, std::size_t) {
                                  if (error) return self->CloseBoth();
                                  // The next read waits for this write, so a direction holds at
                                  // most one chunk and a slow receiver slows the sender.
                                  self->Relay(from, to, chunk);
                              });
        });
    }

    void CloseBoth() {
        error_code ignored;
        client_.close(ignored);
        upstream_.close(ignored);
    }

    tcp::socket client_;
    tcp::socket upstream_;
    const std::shared_ptr<ProxyState> state_;
    const std::uint64_t connection_;
    boost::beast::flat_buffer buffer_;
    std::optional<RecordingRequestParser> parser_;
    std::string outgoing_;
    std::vector<char> toUpstream_;
    std::vector<char> toClient_;
};

}  // namespace

void StartProxySession(tcp::socket client, std::shared_ptr<ProxyState> state) {
    error_code ignored;
    client.set_option(tcp::no_delay(true), ignored);
    // The session must be owned by a shared_ptr before ReadRequest calls shared_from_this.
    // Afterwards only the pending read keeps it alive.
    std::make_shared<ProxySession>(std::move(client), std::move(state))->ReadRequest();
}

}  // namespace testing_support::testing_internal
