#include "testing/loopback_content_server.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>

#include "testing/content_server_state.h"
#include "testing/content_session.h"
#include "testing/loopback_listener.h"

namespace testing_support {

namespace ssl = boost::asio::ssl;
using testing_internal::ContentServerState;

namespace {

std::unique_ptr<ssl::context> ServerTlsContext(const TlsIdentity& identity) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
    context->use_certificate_chain(boost::asio::buffer(identity.certificateChainPEM));
    context->use_private_key(boost::asio::buffer(identity.privateKeyPEM), ssl::context::pem);
    return context;
}

std::unique_ptr<testing_internal::LoopbackListener> ListenFor(
    std::shared_ptr<ContentServerState> state) {
    return std::make_unique<testing_internal::LoopbackListener>(
        [state = std::move(state)](boost::asio::ip::tcp::socket socket) {
            testing_internal::StartContentSession(std::move(socket), state);
        });
}

}  // namespace

LoopbackContentServer::LoopbackContentServer()
    : state_(std::make_shared<ContentServerState>(nullptr)),
      listener_(ListenFor(state_)),
      scheme_("http") {}

LoopbackContentServer::LoopbackContentServer(const TlsIdentity& identity)
    : state_(std::make_shared<ContentServerState>(ServerTlsContext(identity))),
      listener_(ListenFor(state_)),
      scheme_("https") {}

LoopbackContentServer::~LoopbackContentServer() = default;

std::uint16_t LoopbackContentServer::Port() const { return listener_->Port(); }

std::string LoopbackContentServer::Url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

void LoopbackContentServer::ServeBytes(std::string path, std::string body,
                                       ResponseOptions options) {
    state_->SetRoute(std::move(path),
                     testing_internal::BytesRoute(std::move(body), std::move(options)));
}

void LoopbackContentServer::ServeChosenBytes(
    std::string path, std::function<std::string(const RecordedRequest&)> choose,
    ResponseOptions options) {
    state_->SetRoute(std::move(path), [choose = std::move(choose), options = std::move(options)](
                                          const RecordedRequest& request,
                                          testing_internal::ConnectionEnd requested) {
        return testing_internal::BytesRoute(choose(request), options)(request, requested);
    });
}

void LoopbackContentServer::ServeGenerated(std::string path, std::uint64_t size,
                                           ResponseOptions options) {
    state_->SetRoute(std::move(path), testing_internal::GeneratedRoute(size, std::move(options)));
}

void LoopbackContentServer::ServeGzip(std::string path, std::string body, ResponseOptions options) {
    state_->SetRoute(std::move(path),
                     testing_internal::GzipRoute(std::move(body), std::move(options)));
}

void LoopbackContentServer::ServeRedirect(std::string path, std::string location) {
    state_->SetRoute(std::move(path), testing_internal::RedirectRoute(std::move(location)));
}

void LoopbackContentServer::ServeStall(std::string path, std::uint64_t declaredLength,
                                       std::uint64_t sentBeforeStall, ResponseOptions options) {
    state_->SetRoute(std::move(path), testing_internal::StallRoute(declaredLength, sentBeforeStall,
                                                                   std::move(options)));
}

void LoopbackContentServer::ServeCloseEarly(std::string path, std::uint64_t declaredLength,
                                            std::uint64_t sentBeforeClose,
                                            ResponseOptions options) {
    state_->SetRoute(std::move(path), testing_internal::CloseEarlyRoute(
                                          declaredLength, sentBeforeClose, std::move(options)));
}

void LoopbackContentServer::ServeEcho(std::string path) {
    state_->SetRoute(std::move(path), testing_internal::EchoRoute());
}

std::size_t LoopbackContentServer::PeakResponsesInFlight() const {
    return state_->PeakResponsesInFlight();
}

std::vector<RecordedRequest> LoopbackContentServer::Requests() const {
    return state_->Journal().Snapshot();
}

bool LoopbackContentServer::WaitForRequests(const RequestsPredicate& satisfied,
                                            std::chrono::milliseconds timeout) const {
    return state_->Journal().WaitFor(satisfied, timeout);
}

}  // namespace testing_support
