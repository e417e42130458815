#include "testing/loopback_forward_proxy.h"

#include "testing/loopback_listener.h"
#include "testing/proxy_session.h"

namespace testing_support {

using testing_internal::ProxyState;

LoopbackForwardProxy::LoopbackForwardProxy(std::string user, std::string password)
    : state_(std::make_shared<ProxyState>(ProxyCredentials{std::move(user), std::move(password)})),
      listener_(std::make_unique<testing_internal::LoopbackListener>(
          [state = state_](boost::asio::ip::tcp::socket socket) {
              testing_internal::StartProxySession(std::move(socket), state);
          })) {}

LoopbackForwardProxy::~LoopbackForwardProxy() = default;

std::uint16_t LoopbackForwardProxy::Port() const { return listener_->Port(); }

std::string LoopbackForwardProxy::Url() const {
    return "http://127.0.0.1:" + std::to_string(Port());
}

std::vector<ProxiedRequest> LoopbackForwardProxy::Requests() const {
    return state_->journal.Snapshot();
}

std::vector<ProxyCredentials> LoopbackForwardProxy::SeenCredentials() const {
    std::vector<ProxyCredentials> seen;
    for (const ProxiedRequest& proxied : Requests()) {
        if (proxied.credentials) seen.push_back(*proxied.credentials);
    }
    return seen;
}

}  // namespace testing_support
