/*
 * Answers proxy requests over asynchronous I/O without ever opening an onward connection. The
 * listener hands over each accepted socket, for which a session is made that goes round in a loop:
 * read a request, build the 407, record the request, write the answer, then read again or shut
 * down. A session is owned only by the handler of its pending operation. The proxy and its
 * sessions share one state object, which holds the request journal and the connection counter.
 */
#include "testing/ntlm_only_proxy.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <optional>
#include <string>

#include "foundation/text/ascii_case.h"
#include "testing/loopback_listener.h"
#include "testing/recording_request_parser.h"
#include "testing/request_journal.h"

namespace testing_support {

namespace testing_internal {

struct NtlmOnlyProxyState {
    RequestJournal<RecordedRequest> journal;
    std::atomic<std::uint64_t> connections{0};
};

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

// Gives the second-leg token only for an NTLM answer with something after the scheme: "NTLM TlRM"
// qualifies, while "Basic dXNl" and a bare "NTLM " of 5 characters get the plain "NTLM" offer. The
// scheme's letter case does not matter.
std::string Challenge(const RecordedRequest& request, bool keepAlive) {
    const std::optional<std::string> answer = FindField(request.headers, "Proxy-Authorization");
    const bool secondLeg =
        answer && answer->size() > 5 && EqualIgnoringCase(answer->substr(0, 5), "NTLM ");
    constexpr std::string_view kBody = "407 Proxy Authentication Required";
    std::string head = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM";
    if (secondLeg) head.append(" ").append(kNtlmProxyChallengeToken);
    head +=
        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n";
    if (!keepAlive) head += "Connection: close\r\n";
    return head.append("\r\n").append(kBody);
}

class NtlmOnlySession : public std::enable_shared_from_this<NtlmOnlySession> {
public:
    NtlmOnlySession(tcp::socket client, std::shared_ptr<NtlmOnlyProxyState> state)
        : client_(std::move(client)),
          state_(std::move(state)),
          connection_(++state_->connections) {}

    void ReadRequest() {
        // A Beast parser serves one message, so each request gets a new one. The buffer stays,
        // since it may already hold the first bytes of the next request.
        parser_.emplace(connection_);
        http::async_read(client_, buffer_, *parser_,
                         [self = shared_from_this()](error_code error, std::size_t) {
                             // On an error or the client's close nothing new is started, so the
                             // last reference goes and the session ends.
                             if (!error) self->Answer();
                         });
    }

private:
    void Answer() {
        const bool keepAlive = parser_->keep_alive();
        outgoing_ = Challenge(parser_->Request(), keepAlive);
        // The request is moved away here, so the keep-alive flag and the answer must be taken from
        // the parser first. Recording before the write lets a client that has its answer find its
        // request in the journal.
        state_->journal.Add(std::move(parser_->Request()));
        // The write does not copy the bytes, so they stay in a member until the handler runs.
        asio::async_write(client_, asio::buffer(outgoing_),
                          [self = shared_from_this(), keepAlive](error_code error, std::size_t) {
                              if (error) return;
                              if (keepAlive) {
                                  self->ReadRequest();
                              } else {
                                  error_code ignored;
                                  self->client_.shutdown(tcp::socket::shutdown_both, ignored);
                              }
                          });
    }

    tcp::socket client_;
    std::shared_ptr<NtlmOnlyProxyState> state_;
    const std::uint64_t connection_;
    boost::beast::flat_buffer buffer_;
    std::optional<RecordingRequestParser> parser_;
    std::string outgoing_;
};

}  // namespace
}  // namespace testing_internal

// The callback holds its own reference to the state, so a session can use it whatever the order of
// destruction.
NtlmOnlyProxy::NtlmOnlyProxy()
    : state_(std::make_shared<testing_internal::NtlmOnlyProxyState>()),
      listener_(std::make_unique<testing_internal::LoopbackListener>(
          [state = state_](boost::asio::ip::tcp::socket socket) {
              std::make_shared<testing_internal::NtlmOnlySession>(std::move(socket), state)
                  ->ReadRequest();
          })) {}

// Defined here because the listener's type is incomplete in the header, and unique_ptr needs the
// full type to delete it.
NtlmOnlyProxy::~NtlmOnlyProxy() = default;

std::uint16_t NtlmOnlyProxy::Port() const { return listener_->Port(); }

std::string NtlmOnlyProxy::Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

std::vector<RecordedRequest> NtlmOnlyProxy::Requests() const { return state_->journal.Snapshot(); }

}  // namespace testing_support
