#pragma once
// An HTTP forward proxy on 127.0.0.1 at a port the system chooses, for tests of HTTP
// clients behind a proxy. It demands Basic credentials (user and password given here):
// a request without them, or with others, gets "407 Proxy Authentication Required" with
// "Proxy-Authenticate: Basic realm=..." on a connection that stays open. Then it tunnels
// CONNECT (for HTTPS) and forwards absolute-form "http://" requests, both only to
// 127.0.0.1 or localhost (other hosts get 403). Every request is recorded with the
// credentials it carried before it is answered. Runs on threads of its own; every
// method is safe from any thread; the destructor closes all connections and joins.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/proxied_request.h"

namespace testing_support {

namespace testing_internal {
struct ProxyState;
class LoopbackListener;
}  // namespace testing_internal

class LoopbackForwardProxy {
public:
    LoopbackForwardProxy(std::string user, std::string password);
    ~LoopbackForwardProxy();
    LoopbackForwardProxy(const LoopbackForwardProxy&) = delete;
    LoopbackForwardProxy& operator=(const LoopbackForwardProxy&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:<port>", the form proxy settings take.
    std::string Url() const;

    // A copy of every request recorded so far, in the order they were read.
    std::vector<ProxiedRequest> Requests() const;
    // The decoded credentials of every request that carried Basic ones, right or wrong.
    std::vector<ProxyCredentials> SeenCredentials() const;

private:
    std::shared_ptr<testing_internal::ProxyState> state_;
    std::unique_ptr<testing_internal::LoopbackListener> listener_;
};

}  // namespace testing_support
