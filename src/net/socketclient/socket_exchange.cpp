/*
 * Runs one HTTP exchange, from choosing the peer to the last body byte. SendHTTPRequestOverSocket
 * connects if needed, sets up TLS when asked, sends the head and then leaves control to
 * ResponseReader. The reader's loop passes each read to TakeBytes, which fills the head parser
 * first, acts once on the finished head, and gives what follows to the handler or to the chunk
 * drain. The count of outstanding bytes, set when the head is complete, decides where a body with
 * a content length ends.
 */
#include "net/socketclient/socket_exchange.h"

#include <netinet/in.h>
#include <openssl/err.h>

#include <algorithm>
#include <memory>

#include "data/mime/message_receiver.h"
#include "data/pipeline/data_appenders.h"
#include "net/clocks/high_resolution_clock.h"
#include "net/handlers/http_handler.h"
#include "net/socketclient/chunked_body_drain.h"
#include "net/socketclient/connection_io.h"
#include "net/socketclient/receive_tracker.h"
#include "net/socketclient/response_head_parser.h"
#include "net/socketclient/sigpipe_guard.h"
#include "net/socketclient/socket_client_errors.h"
#include "net/sockets/client_socket.h"
#include "net/sockets/local_names.h"
#include "net/sockets/name_resolver.h"

namespace {

// Large reads keep the system calls per byte few; a TLS read returns one record at most.
constexpr std::size_t kReadSize = std::size_t{1} << 18;

// Writes the handler's request fields into the head as "Name: value" lines.
class RequestFieldWriter : public MessageReceiver {
public:
    explicit RequestFieldWriter(AutoUString<UTF8>& head) : head_(head) {}

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view name) override {
        head_.Append(name);
        head_.Append(": ");
        // The value's bytes go through the appender straight into the head, right after the
        // separator; EndHeader then closes the line.
        return appender_.SetTarget(head_);
    }
    void EndHeader(StreamOffset) override { head_.Append("\r\n"); }
    LineReceiver& StartBody(StreamOffset) override { return GetIgnoreLineReceiver(); }
    void Finish(StreamOffset) override {}

private:
    AutoUString<UTF8>& head_;
    UStringAppender<UTF8> appender_;
};

void ConnectSocket(ClientSocket& socket, std::string_view host, std::uint16_t port,
                   AddressFamilyPreference preference, HttpHandlerBase& handler) {
    NameResolver resolver(std::string(host), port, preference, IPv6Wish::Allow, 0, IPPROTO_TCP,
                          SOCK_STREAM);
    // Tells the two failures below apart: no address at all, or addresses that could not be
    // connected to.
    bool anyAddress = false;
    while (int family = resolver.Next(AddressListUse::Fresh)) {
        // One address per family is tried. When Connect fails it closes the socket, so the next
        // family starts with a new one.
        const SocketAddress* first = resolver.Addresses().First();
        if (first == nullptr) continue;
        anyAddress = true;
        handler.ReportStatus("Connecting to server");
        handler.CheckInterrupt();
        if (socket.EnsureSocket(family) && socket.Connect(*first)) return;
    }
    // Comes before the throws, so an interrupt raised by the handler takes precedence over the
    // connection error.
    handler.CheckInterrupt();
    if (!anyAddress) throw Http_err_BAD_SERVERNAME();
    throw Http_err_SOCKET_CONNECT();
}

// The response side of one exchange: feeds each read through the head parser, then
// hands the body to the handler or drains it.
class ResponseReader {
public:
    ResponseReader(const ExchangeRequest& request, HttpHandlerBase& handler,
                   ConnectionIO& connection)
        : request_(request),
          handler_(handler),
          connection_(connection),
          tracker_(GetHighResolutionMicroseconds()) {}

    ExchangeResult Run();

private:
    // Depends on the status, so before the head is complete it cannot yet tell a 401 or 407 from
    // an answer meant for the handler.
    bool Delivers() const {
        const std::uint32_t status = head_.StatusCode();
        return request_.kind == RequestKind::Get && status != 401 && status != 407;
    }
    // Answers whether the response is complete.
    [[nodiscard]] bool TakeBytes(const char* begin, const char* end);
    void HeadComplete();
    // Without a content length this stays false, and a body that is not being drained ends only
    // when the peer closes. The count starts at 0, so the answer means something only after
    // HeadComplete has set it.
    [[nodiscard]] bool BodyComplete() const {
        return head_.HasContentLength() && outstanding_ == 0;
    }

    const ExchangeRequest& request_;
    HttpHandlerBase& handler_;
    ConnectionIO& connection_;
    ReceiveTracker tracker_;
    ResponseHeadParser head_;
    ChunkedBodyDrain drain_;
    bool draining_ = false;
    bool backChannel_ = false;
    bool bodyStarted_ = false;
    std::uint64_t outstanding_ = 0;
};

ExchangeResult ResponseReader::Run() {
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
    for (;;) {
        const std::size_t count = connection_.Receive(buffer.get(), kReadSize);
        handler_.CheckInterrupt();
        if (count == 0) {
            // With a content length of 100 and 60 bytes taken, 40 are outstanding and the close is
            // an error. Without a length, the close is the regular end of the body.
            if (head_.IsComplete() && !draining_ && head_.HasContentLength() && outstanding_ > 0)
                throw Http_err_SHORT_RESPONSE();
            break;
        }
        // The flag is set by HeadComplete, later in the same pass, so the read that completes the
        // head is not recorded; recording starts with the next one.
        if (backChannel_) {
            tracker_.RecordArrival(count, GetHighResolutionMicroseconds());
            tracker_.SendPending(connection_);
        }
        if (TakeBytes(buffer.get(), buffer.get() + count)) break;
    }
    if (Delivers()) {
        // A delivered response without body bytes has not had StartBody yet; the handler gets it
        // here, so FinishBody does not come without it.
        if (!bodyStarted_) handler_.StartBody();
        handler_.FinishBody();
    }
    handler_.CheckInterrupt();
    return ExchangeResult{head_.StatusCode(), head_.KeepsProxyConnection(),
                          head_.ServerChallenges(), head_.ProxyChallenges()};
}

bool ResponseReader::TakeBytes(const char* begin, const char* end) {
    if (!head_.IsComplete()) {
        // Feed returns how many bytes belonged to the head; whatever is left of the same read is
        // treated as body below.
        begin += head_.Feed(begin, end);
        if (!head_.IsComplete()) return false;
        HeadComplete();
        // A 200 to CONNECT has no body; the connection is now the tunnel, and another receive
        // would wait for bytes nobody has to send.
        if (request_.kind == RequestKind::Connect && head_.StatusCode() == 200) return true;
        // Ends a response with content length 0 at once. Otherwise the loop would block in Receive
        // until the time-out or the peer's close.
        if (!draining_ && BodyComplete()) return true;
    }
    begin += head_.FinalLineFeedLength(begin, end);
    if (draining_) return drain_.Feed(begin, end);
    if (begin >= end) return false;
    std::uint64_t run = static_cast<std::uint64_t>(end - begin);
    // With 4 bytes outstanding and 9 in the buffer, run is 4, and the other 5 do not reach the
    // handler.
    if (head_.HasContentLength()) run = std::min(run, outstanding_);
    if (Delivers() && run > 0) {
        if (!bodyStarted_) handler_.StartBody();
        bodyStarted_ = true;
        handler_.ReceiveBody(begin, begin + run);
    }
    // Without a content length the count is already 0; the min keeps the unsigned subtraction from
    // wrapping.
    outstanding_ -= std::min(run, outstanding_);
    return BodyComplete();
}

void ResponseReader::HeadComplete() {
    if (Delivers()) {
        handler_.SetStatusCode(head_.StatusCode());
        if (head_.HasContentLength()) handler_.SetContentLength(head_.ContentLength());
        handler_.ReceiveHeaders(head_.Head());
        handler_.HeadersDone();
        // Read after HeadersDone, so a back channel that the handler requests while it takes the
        // headers is noticed.
        backChannel_ = handler_.GetState() == BackChannelState::Requested;
    }
    // Only a chunked 407 is read on, its body discarded by the drain, which then decides where the
    // response ends. For other statuses this throws after a delivered response has already shown
    // the handler its status and headers.
    if (head_.IsChunked()) {
        if (head_.StatusCode() != 407) throw Http_err_CHUNKED_TRANSFER();
        draining_ = true;
    }
    outstanding_ = head_.ContentLength();
}

}  // namespace

bool UsesProxyFor(const HttpConnectionSettings& settings, std::string_view host) {
    return settings.HasProxy() && !IsLocalHostName(host);
}

ExchangeResult SendHTTPRequestOverSocket(const ExchangeRequest& request,
                                         HttpConnectionSettings& settings, HttpHandlerBase& handler,
                                         ClientSocket& socket, TimeInterval timeout) {
    const bool tls = request.security == TransportSecurity::TLS;
    // Stands ahead of the first write and lasts past SSL_shutdown: writing to a connection the
    // peer has closed raises SIGPIPE, which by default ends the process.
    SigpipeGuard sigpipeGuard;
    TlsContextHolder context;
    // Made before connecting, so a context that cannot be built throws without any network
    // traffic.
    if (tls) context = MakeClientTLSContext(settings, request.certificates);

    const bool useProxy = UsesProxyFor(settings, request.host);
    const std::string_view connectHost = useProxy ? settings.proxyHost.view() : request.host;
    const std::uint16_t connectPort = useProxy ? settings.proxyPort : request.port;
    if (connectHost.empty()) throw Http_err_BAD_SERVERNAME();
    // A connected socket is used as it is, whatever peer it was opened to, so the caller must pass
    // one that fits this request.
    if (!socket.IsConnected())
        ConnectSocket(socket, connectHost, connectPort, settings.addressFamily, handler);

    ConnectionIO connection(socket.Handle(), timeout, handler);
    TlsConnectionHolder ssl;
    if (tls) {
        // The name to verify is that of the requested host, even where the socket leads to the
        // proxy.
        ssl = ConnectTLS(context.get(), connection, request.host, settings, request.certificates,
                         handler);
        // Has to precede SendWhole, or the head would not go through the TLS connection.
        connection.AttachTLS(ssl.get());
    }

    RequestHeadInput input;
    input.host = request.host;
    input.port = request.port;
    input.target = request.target;
    input.security = request.security;
    input.proxy = useProxy ? ProxyUse::ThroughProxy : ProxyUse::Direct;
    input.kind = request.kind;
    input.authorization = request.authorization;
    input.proxyAuthorization = request.proxyAuthorization;
    AutoUString<UTF8> head(BuildRequestHead(input));
    RequestFieldWriter fields(head);
    handler.AddRequestHeaders(fields);
    // The empty line ends the head, so the handler's fields must all be in by now.
    head.Append("\r\n");
    handler.ReportStatus("Sending request");
    handler.CheckInterrupt();
    connection.SendWhole(head.view());

    ResponseReader reader(request, handler, connection);
    ExchangeResult result = reader.Run();
    // A negative result can leave entries in OpenSSL's error queue for this thread, where they
    // would confuse the next TLS call.
    if (ssl && SSL_shutdown(ssl.get()) < 0) ERR_clear_error();
    return result;
}
