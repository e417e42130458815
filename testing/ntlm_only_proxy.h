#pragma once
// A proxy on 127.0.0.1 at a port the system chooses that knows only NTLM and never lets
// anything through: every request gets "407 Proxy Authentication Required" with
// "Proxy-Authenticate: NTLM", and a request that carries an NTLM Proxy-Authorization
// gets a challenge token after the name, as a real NTLM proxy's second leg does. The
// connection stays open unless the client asks to close. Every request is recorded
// before it is answered. Runs on threads of its own; every method is safe from any
// thread; the destructor closes all connections and joins.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "testing/recorded_request.h"

namespace testing_support {

namespace testing_internal {
struct NtlmOnlyProxyState;
class LoopbackListener;
}  // namespace testing_internal

class NtlmOnlyProxy {
public:
    NtlmOnlyProxy();
    ~NtlmOnlyProxy();
    NtlmOnlyProxy(const NtlmOnlyProxy&) = delete;
    NtlmOnlyProxy& operator=(const NtlmOnlyProxy&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:<port>", the form proxy settings take.
    std::string Url() const;
    // A copy of every request recorded so far, in the order they were read.
    std::vector<RecordedRequest> Requests() const;

private:
    std::shared_ptr<testing_internal::NtlmOnlyProxyState> state_;
    std::unique_ptr<testing_internal::LoopbackListener> listener_;
};

// The token the proxy sends after "NTLM " once the client has made its first leg.
inline constexpr std::string_view kNtlmProxyChallengeToken = "TlRMTVNTUAACAAAAAAAAAAAAAAA=";

}  // namespace testing_support
